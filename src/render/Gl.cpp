/*
 * Defines one null pointer per listed GL function and fills them by name; a lookup that fails ends
 * the loading with that name.
 */
#include "render/Gl.h"

namespace gl {
#define MERLON_GL_DEFINE(name) decltype(&::gl##name) name = nullptr;
MERLON_GL_FUNCTIONS(MERLON_GL_DEFINE)
#undef MERLON_GL_DEFINE

const char* Load(void* (*lookup)(const char*)) {
#define MERLON_GL_LOAD(fn)                                        \
    fn = reinterpret_cast<decltype(&::gl##fn)>(lookup("gl" #fn)); \
    if (!fn) return "gl" #fn;
    MERLON_GL_FUNCTIONS(MERLON_GL_LOAD)
#undef MERLON_GL_LOAD
    return nullptr;
}
}  // namespace gl
