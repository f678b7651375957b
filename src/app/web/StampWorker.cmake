# Writes SITE/sw.js from SOURCE with @VERSION@ replaced by a hash of the files it caches: a new build
# gets a new cache name, so the service worker fetches it and drops the old one.
set(hash "")
foreach(f merlon.js merlon.wasm merlon.data index.html manifest.webmanifest icon-192.png icon-512.png)
  if(EXISTS ${SITE}/${f})
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hash ${h})
  endif()
endforeach()
string(SHA256 version "${hash}")
string(SUBSTRING ${version} 0 16 VERSION)
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)
