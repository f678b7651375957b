# Writes the site (what a server sends) from the game's files (GAME: merlon.js, merlon.wasm,
# merlon.data) and the page's (WEB: index.html, manifest.webmanifest, the icons, sw.js):
#  * every file but the page, its manifest and the worker is named by its content (merlon.<hash>.wasm),
#    so a server may let browsers keep it for good, and a new build is new names;
#  * the page, the manifest and the worker keep their names and name those files; the page and the
#    worker carry the build's stamp, a hash of everything the worker keeps;
#  * each file but the pictures (already compressed) also as FILE.br (brotli) and FILE.gz (gzip), for
#    a server to send the one the browser takes as it is.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

set(named "")      # the files named by content, as the worker lists them
set(stamp "")      # what the build's stamp is made of
function(copy_named from name out)
  file(SHA256 ${from} h)
  string(SUBSTRING ${h} 0 12 short)
  string(REGEX REPLACE "^(.*)(\\.[^.]+)$" "\\1.${short}\\2" hashed ${name})
  configure_file(${from} ${SITE}/${hashed} COPYONLY)
  set(${out} ${hashed} PARENT_SCOPE)
  list(APPEND named ${hashed})
  set(named "${named}" PARENT_SCOPE)
  set(stamp "${stamp}${h}" PARENT_SCOPE)
endfunction()

# Names quoted in the page and the manifest are replaced by the content-named ones.
function(rename_in text_var name hashed)
  string(REPLACE "\"${name}\"" "\"${hashed}\"" t "${${text_var}}")
  string(REPLACE "'${name}'" "'${hashed}'" t "${t}")
  set(${text_var} "${t}" PARENT_SCOPE)
endfunction()

file(READ ${WEB}/manifest.webmanifest manifest)
file(READ ${WEB}/index.html page)
foreach(icon icon-192.png icon-512.png)
  copy_named(${WEB}/${icon} ${icon} hashed)
  rename_in(manifest ${icon} ${hashed})
  rename_in(page ${icon} ${hashed})
endforeach()
foreach(f merlon.wasm merlon.data merlon.js)
  copy_named(${GAME}/${f} ${f} hashed)
  rename_in(page ${f} ${hashed})
endforeach()
file(WRITE ${SITE}/manifest.webmanifest "${manifest}")

string(SHA256 h "${page}${manifest}")
string(SHA256 version "${stamp}${h}")
string(SUBSTRING ${version} 0 16 VERSION)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
list(TRANSFORM named REPLACE "^(.+)$" "'\\1'")
list(JOIN named ", " FILES)
configure_file(${WEB}/sw.js ${SITE}/sw.js @ONLY)

file(GLOB written ${SITE}/*)
foreach(f ${written})
  if(f MATCHES "\\.png$")
    continue()
  endif()
  execute_process(COMMAND ${BROTLI} --quality=11 --force --output=${f}.br ${f} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "brotli could not compress ${f}")
  endif()
  execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${f} OUTPUT_FILE ${f}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${f}")
  endif()
endforeach()
