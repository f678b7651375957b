# The libraries of the browser build (included from the top level when the compiler is Emscripten).
# Header-only libraries come from the Debian packages the desktop build uses, through a folder of links:
# putting /usr/include itself on the path would mix the host's C library into the browser's.
set(MERLON_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${MERLON_WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${MERLON_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
# The desktop's SQLite store and Detour engine; the browser has SaveStoreBrowser.cpp and NavBrowser.cpp.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/(SaveStore|NavDetour)\\.cpp$")
add_library(merlon_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(merlon_platform PUBLIC src)
target_include_directories(merlon_platform SYSTEM PUBLIC ${MERLON_WEB_INCLUDE})
target_include_directories(merlon_platform SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/src/app/web/compat)
# The compiler takes std::experimental's coroutines and says it will stop; Debian's Emscripten pins it.
target_compile_options(merlon_platform PUBLIC -Wno-deprecated-experimental-coroutine)
