#include "app/desktop/GlWindow.h"

#include <cstdlib>

#include "render/Gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// Sanitizer builds only. The GL and window-system drivers keep small allocations for the life of the
// process and are unloaded at exit, after which the leak checker can no longer tell whose they were.
// Pinning every loaded library keeps their names in the report, and these lines then leave the
// drivers' own bookkeeping out of it; our code's leaks are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:libGLdispatch\nleak:_dri.so\nleak:libgallium\n"
           "leak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libdbus\nleak:libSDL2\nleak:libglapi\n"
           "leak:libdrm\nleak:libwayland\nleak:libexpat\nleak:libpulse\nleak:libasound\n"
           // What the dynamic loader keeps for them, which only its thread-local slots point to.
           "leak:_dl_map_object_deps\nleak:add_to_global_resize\nleak:dl_open_worker\nleak:_dl_new_object\n";
}

// The leak checker also reads every thread's dynamic TLS blocks; X11's and Mesa's come out garbled at exit
// and crash it. The game keeps nothing in thread-local storage, so it does not need them.
extern "C" const char* __lsan_default_options() { return "use_tls=0:print_suppressions=0"; }

namespace {
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}  // namespace
#else
namespace {
void PinLoadedLibraries() {}
}  // namespace
#endif

namespace {
constexpr const char* kSoftwareRasterThreads = "1";
}  // namespace

bool HasDisplay() {
    auto set = [](const char* v) { return v && *v; };
    return set(std::getenv("DISPLAY")) || set(std::getenv("WAYLAND_DISPLAY"));
}

void UseOffscreenIfNoDisplay() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!HasDisplay() && !(chosen && *chosen)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

GlWindow::~GlWindow() {
    PinLoadedLibraries();  // drivers loaded on demand since the context was made
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::Create(const WindowOptions& o, std::string& error) {
    // Mesa's software renderer draws with one thread per core by default; for a city at 60 frames a
    // second that is most of a machine's cores. One thread keeps the game near one core: a frame may
    // take longer, the battery lasts. Set before the driver loads; a value the user set is kept.
    if (o.continuous) setenv("LP_NUM_THREADS", kSoftwareRasterThreads, 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    struct Attempt {
        render::GlBackend backend;
        int profile, major, minor, samples;
    };
    const Attempt attempts[] = {
        {render::GlBackend::Desktop33, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, o.samples},
        {render::GlBackend::Desktop33, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
        {render::GlBackend::Es30, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0},
    };
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    for (const Attempt& a : attempts) {
        if (a.samples > 0 && o.samples <= 0) continue;
        if (o.onlyEs && a.backend != render::GlBackend::Es30) continue;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
        window_ = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   flags);
        if (!window_) {
            error = std::string("no window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL context: ") + SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            continue;
        }
        SDL_GL_MakeCurrent(window_, context_);
        if (const char* missing = gl::Load(SDL_GL_GetProcAddress)) {
            error = std::string("the OpenGL driver lacks ") + missing;
            SDL_GL_DeleteContext(context_);
            SDL_DestroyWindow(window_);
            context_ = nullptr;
            window_ = nullptr;
            continue;
        }
        if (a.samples > 0 && !o.multisampleOnSoftware && software()) {
            SDL_GL_DeleteContext(context_);
            SDL_DestroyWindow(window_);
            context_ = nullptr;
            window_ = nullptr;
            continue;
        }
        backend_ = a.backend;
        samples_ = a.samples;
        PinLoadedLibraries();
        // Adaptive vsync first (late frames tear instead of stalling), then plain vsync.
        if (o.vsync) {
            if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }
        if (a.samples > 0) gl::Enable(GL_MULTISAMPLE);
        error.clear();
        return true;
    }
    return false;
}

void GlWindow::WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void GlWindow::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

bool GlWindow::software() const {
    const GLubyte* r = gl::GetString(GL_RENDERER);
    std::string name = r ? reinterpret_cast<const char*>(r) : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software") != std::string::npos;
}

std::string GlWindow::Describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = gl::GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER) + ", " + std::to_string(samples_) +
           "x multisampling, video driver " +
           (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
}
