#pragma once
// The SDL window with its OpenGL context: 3.3 core where the driver has it, else OpenGL ES 3.0 (the
// shaders are written for both). Works on a desktop, under Xvfb, and with SDL's off-screen video
// driver, which gives an EGL context with no display at all.
#include <SDL2/SDL.h>

#include <string>

#include "render/Shaders.h"

struct WindowOptions {
    int width = 1280, height = 720;  // in window points
    bool hidden = false;             // off-screen frames: the window is only the context's home
    int samples = 4;                 // multisampling of the window's own framebuffer (0: none)
    // Multisampling costs a software renderer about as much as the whole scene, so it is dropped
    // there unless asked for.
    bool multisampleOnSoftware = false;
    bool vsync = true;
    // A window that draws for as long as the game runs (play, and its benchmark), not a picture or two:
    // a software renderer then draws with one thread, which keeps the game near one core.
    bool continuous = false;
    bool onlyEs = false;  // skip desktop GL: the context a phone's browser would give
    const char* title = "Merlon";
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Initialises SDL video, opens the window and makes its context current with the GL entry points
    // loaded. False with a reason when no context can be had.
    bool Create(const WindowOptions& options, std::string& error);

    SDL_Window* window() const { return window_; }
    render::GlBackend backend() const { return backend_; }
    void WindowSize(int& w, int& h) const;    // points
    void DrawableSize(int& w, int& h) const;  // pixels
    void Swap() const { SDL_GL_SwapWindow(window_); }
    std::string Describe() const;  // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..., video driver x11"
    bool software() const;         // drawn by the CPU (Mesa's llvmpipe or softpipe)
    int samples() const { return samples_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    render::GlBackend backend_ = render::GlBackend::Desktop33;
    bool ownsVideo_ = false;
    int samples_ = 0;
};

// True when SDL can show a window here (a display, or a video driver chosen by the environment);
// otherwise off-screen work should set SDL_VIDEODRIVER=offscreen first (UseOffscreenIfNoDisplay).
bool HasDisplay();
void UseOffscreenIfNoDisplay();
