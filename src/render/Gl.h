#pragma once
// The OpenGL 3.3 / ES 3.0 entry points the renderer uses, loaded at run time through the window
// layer's loader. Nothing is linked against libGL, so the same code runs on a desktop context, an
// EGL context without a display, and (later) WebGL2. Call gl::Load once a context is current.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>  // WebGL2: the same calls as OpenGL ES 3.0
#else
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>
#endif

// Every function the renderer calls. Keep this to the common subset of GL 3.3 core and GLES 3.0.
#define MERLON_GL_FUNCTIONS(X)        \
    X(ActiveTexture)                  \
    X(AttachShader)                   \
    X(BindAttribLocation)             \
    X(BindBuffer)                     \
    X(BindFramebuffer)                \
    X(BindRenderbuffer)               \
    X(BindTexture)                    \
    X(BindVertexArray)                \
    X(BlendFuncSeparate)              \
    X(BlitFramebuffer)                \
    X(BufferData)                     \
    X(BufferSubData)                  \
    X(CheckFramebufferStatus)         \
    X(Clear)                          \
    X(ClearColor)                     \
    X(CompileShader)                  \
    X(CreateProgram)                  \
    X(CreateShader)                   \
    X(CullFace)                       \
    X(DeleteBuffers)                  \
    X(DeleteFramebuffers)             \
    X(DeleteProgram)                  \
    X(DeleteRenderbuffers)            \
    X(DeleteShader)                   \
    X(DeleteTextures)                 \
    X(DeleteVertexArrays)             \
    X(DepthFunc)                      \
    X(DepthMask)                      \
    X(Disable)                        \
    X(DrawArrays)                     \
    X(DrawArraysInstanced)            \
    X(DrawBuffers)                    \
    X(DrawElements)                   \
    X(DrawElementsInstanced)          \
    X(Enable)                         \
    X(EnableVertexAttribArray)        \
    X(Finish)                         \
    X(Flush)                          \
    X(FrontFace)                      \
    X(FramebufferRenderbuffer)        \
    X(FramebufferTexture2D)           \
    X(GenBuffers)                     \
    X(GenFramebuffers)                \
    X(GenRenderbuffers)               \
    X(GenTextures)                    \
    X(GenVertexArrays)                \
    X(GetError)                       \
    X(GetIntegerv)                    \
    X(GetProgramInfoLog)              \
    X(GetProgramiv)                   \
    X(GetShaderInfoLog)               \
    X(GetShaderiv)                    \
    X(GetString)                      \
    X(GetUniformLocation)             \
    X(LinkProgram)                    \
    X(PixelStorei)                    \
    X(ReadBuffer)                     \
    X(ReadPixels)                     \
    X(RenderbufferStorage)            \
    X(RenderbufferStorageMultisample) \
    X(Scissor)                        \
    X(ShaderSource)                   \
    X(TexImage2D)                     \
    X(TexParameteri)                  \
    X(TexSubImage2D)                  \
    X(Uniform1f)                      \
    X(Uniform1i)                      \
    X(Uniform2f)                      \
    X(Uniform3f)                      \
    X(Uniform4f)                      \
    X(UniformMatrix4fv)               \
    X(UseProgram)                     \
    X(VertexAttribDivisor)            \
    X(VertexAttribPointer)            \
    X(Viewport)

namespace gl {
#define MERLON_GL_DECLARE(name) extern decltype(&::gl##name) name;
MERLON_GL_FUNCTIONS(MERLON_GL_DECLARE)
#undef MERLON_GL_DECLARE

// Looks every entry point up with `lookup` (SDL_GL_GetProcAddress on the desktop). Returns the name
// of the first one missing, or null when all were found.
const char* Load(void* (*lookup)(const char*));
}  // namespace gl
