// merlon.js: the game in a phone's browser. The page (web/index.html) gives it a full-screen canvas;
// this file makes a WebGL2 context on it, feeds touches, the mouse and keys to the game, runs one
// frame per animation frame of the page, and turns the page being hidden or closed into the game's
// focus and quit hooks. The store lives in the page's local storage (platform/SaveStoreBrowser.cpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/web/WebAudio.h"
#include "core/Vocabulary.h"
#include "platform/Ads.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Input.h"
#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SaveExport.h"
#include "platform/SaveFiles.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Web.h"
#include "render/Gl.h"
#include "render/Renderer.h"
#include "scenes/AllScenes.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The font's atlas, baked at build time, travels in the download's data file at this path of the
// in-memory file system.
constexpr const char* kFontPath = "/fonts/merlon.atlas";
// The store's name in the page's local storage.
constexpr const char* kStoreName = "merlon";
// The longest step a frame may take (a page that comes back after a stall resumes, it does not leap).
constexpr double kMaxFrameSeconds = 0.1;
// A phone's screen has at most this many device pixels a side worth drawing: past it (a desktop
// browser zoomed out on a huge monitor) the canvas is drawn smaller and stretched.
constexpr int kMaxCanvasSide = 4096;
// The page's own item (beside the save, never in it) that holds the recording switch: "1" records every
// game from its title until the player turns it off.
constexpr const char* kRecordItem = "merlon.record";
// A recorded game's clock follows the real one frame by frame, and jumps to it when the two part by
// more than this many seconds (a tab hidden for a while, a clock set by hand).
constexpr int64_t kClockDrift = 1;
// Below this many device pixels per CSS pixel the canvas is multisampled.
constexpr double kSmoothBelowPixelRatio = 2;

struct App {
    Runtime runtime;
    render::Renderer renderer;
    WebAudio audio;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int pixelW = 1, pixelH = 1;  // the canvas's drawing buffer
    double cssW = 1, cssH = 1;   // its size on the page, in CSS pixels
    std::optional<long> finger;  // the touch that is the primary pointer
    bool mouseDown = false;
    bool focused = true;
    bool quit = false;
    bool firstFrameDrawn = false;
    bool cityFrameDrawn = false;
    // The game keeps a clock of its own that follows the real one (so a recording can give each frame's
    // step and each jump back): from the start of a recorded game on, for the page's life.
    bool ownClock = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

App* gApp = nullptr;

// CSS pixels from the canvas's top left → the game's pixels from the bottom left.
Vec2 FromCss(double x, double y) {
    const App& a = *gApp;
    return {float(x * a.pixelW / a.cssW), float(a.pixelH - y * a.pixelH / a.cssH)};
}

void RefreshSize() {
    App& a = *gApp;
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w < 1 || h < 1) return;
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    int pw = int(std::lround(w * ratio)), ph = int(std::lround(h * ratio));
    double shrink = std::min(1.0, double(kMaxCanvasSide) / std::max(pw, ph));
    pw = std::max(1, int(pw * shrink));
    ph = std::max(1, int(ph * shrink));
    a.cssW = w;
    a.cssH = h;
    if (pw == a.pixelW && ph == a.pixelH) return;
    a.pixelW = pw;
    a.pixelH = ph;
    // The page sized the canvas before it made the context; setting the same size again would only
    // make the browser reallocate (and clear) the drawing buffer.
    int haveW = 0, haveH = 0;
    emscripten_get_canvas_element_size(kCanvas, &haveW, &haveH);
    if (haveW != pw || haveH != ph) emscripten_set_canvas_element_size(kCanvas, pw, ph);
    Screen::SetSize(pw, ph);
}

void CatchUpClock() {
    const DateTime real = Clock::SystemNow();
    if (std::abs(real - Clock::Now()) > kClockDrift) Clock::UseTestClock(real);
}

void SetFocus(bool focused) {
    App& a = *gApp;
    // Only changes reach the game: a "gained" with no "lost" before it would count an absence that never
    // happened.
    if (focused == a.focused || a.quit) return;
    a.focused = focused;
    a.audio.SetPaused(!focused);
    // A hidden page has no frames: its clock catches up before the game hears it is back, so the
    // absence is counted as it is without the recording.
    if (focused && a.ownClock) CatchUpClock();
    a.runtime.SendFocus(focused);
    SaveStore::Flush();
    if (focused) a.last = std::chrono::steady_clock::now();  // the hidden time is no frame of play
}

void Quit() {
    App& a = *gApp;
    if (a.quit) return;
    a.quit = true;
    a.runtime.SendQuit();
    SaveStore::Flush();
    a.audio.Close();
    emscripten_cancel_main_loop();
}

// ---- input ------------------------------------------------------------------------------------------

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    App& a = *gApp;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p = FromCss(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // The first finger down is the pointer; others are ignored until it lifts.
            if (a.finger || a.mouseDown) continue;
            a.finger = t.identifier;
            Input::QueuePointerDown(p, PointerKind::Touch);
        } else if (a.finger == t.identifier) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                Input::QueuePointerMove(p, PointerKind::Touch);
            } else {
                a.finger.reset();
                Input::QueuePointerUp(p, PointerKind::Touch);
            }
        }
    }
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming of the page
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    App& a = *gApp;
    Vec2 p = FromCss(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0 && !a.finger && !a.mouseDown) {
                a.mouseDown = true;
                Input::QueuePointerDown(p, PointerKind::Mouse);
            } else if (e->button == 1) {
                Input::QueueMiddleButton(true);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0 && a.mouseDown) {
                a.mouseDown = false;
                Input::QueuePointerUp(p, PointerKind::Mouse);
            } else if (e->button == 1) {
                Input::QueueMiddleButton(false);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!a.finger) Input::QueuePointerMove(p, PointerKind::Mouse);
            break;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            if (!a.mouseDown && !a.finger) Input::QueuePointerLeave();
            break;
        default:
            break;
    }
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // One notch is about 100 pixels (or 3 lines) in most browsers; down the page rolls toward the player.
    double steps = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / 100.0
                   : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0
                                                    : e->deltaY;
    if (steps != 0) Input::QueueScroll(float(-steps));
    return EM_TRUE;
}

std::optional<Key> KeyOf(const char* key) {
    static const struct {
        const char* name;
        Key key;
    } kKeys[] = {{"w", Key::W},
                 {"a", Key::A},
                 {"s", Key::S},
                 {"d", Key::D},
                 {"q", Key::Q},
                 {"e", Key::E},
                 {"z", Key::Z},
                 {"x", Key::X},
                 {"ArrowUp", Key::Up},
                 {"ArrowDown", Key::Down},
                 {"ArrowLeft", Key::Left},
                 {"ArrowRight", Key::Right},
                 {" ", Key::Space},
                 {"Enter", Key::Enter},
                 {"Escape", Key::Escape},
                 {"GoBack", Key::Escape},
                 {"BrowserBack", Key::Escape}};
    std::string k = key;
    if (k.size() == 1) k[0] = char(std::tolower(static_cast<unsigned char>(k[0])));
    for (const auto& entry : kKeys)
        if (k == entry.name) return entry.key;
    return std::nullopt;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
    auto key = KeyOf(e->key);
    if (!key) return EM_FALSE;
    if (!e->repeat) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN)
            Input::QueueKeyDown(*key);
        else
            Input::QueueKeyUp(*key);
    }
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SetFocus(!e->hidden);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    RefreshSize();
    return EM_FALSE;
}

// ---- frames -----------------------------------------------------------------------------------------

void Frame() {
    App& a = *gApp;
    if (a.quit) return;
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - a.last).count();
    a.last = now;
    RefreshSize();
    if (a.ownClock) {
        // Whole microseconds keep the recording short; the clock takes the whole time that passed, the
        // frame at most its longest step.
        dt = std::round(dt * 1e6) / 1e6;
        Clock::Advance(dt);
        CatchUpClock();
    }
    a.runtime.Frame(std::clamp(dt, 0.0, kMaxFrameSeconds));
    // Whatever this frame's hooks wrote is in the page's storage before the next frame starts.
    SaveStore::Flush();
    if (a.runtime.quitRequested()) {
        Quit();
        return;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // A frame that would show what is already on screen draws nothing: the browser keeps the last
    // picture, and its GPU (SwiftShader's cores on a machine without one) is spared three million
    // pixels. A title held for half a second or a panel left open costs a phone next to nothing.
    a.renderer.Draw(a.runtime, a.pixelW, a.pixelH, Time::time(), true);
    if (!a.firstFrameDrawn) {
        a.firstFrameDrawn = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    // The first frame of the city that takes touches (the benchmark's finish line).
    if (!a.cityFrameDrawn && a.runtime.hasActiveScene() && a.runtime.activeSceneName() == Scenes::City) {
        a.cityFrameDrawn = true;
        EM_ASM({
            if (Module.onCityFrame) Module.onCityFrame();
        });
    }
}

void* LookupGl(const char* name) {
#define MERLON_GL_LOOKUP(fn) \
    if (std::strcmp(name, "gl" #fn) == 0) return reinterpret_cast<void*>(&::gl##fn);
    MERLON_GL_FUNCTIONS(MERLON_GL_LOOKUP)
#undef MERLON_GL_LOOKUP
    return nullptr;
}

void ShowFailure(const std::string& message) {
    Log("merlon: ", message);
    EM_ASM(
        {
            if (Module.onFailure) Module.onFailure(UTF8ToString($0));
        },
        message.c_str());
}

// The browser's save controls: an export is a download; an import opens the file picker, and the
// chosen file comes back through merlon_import. The save it replaces is downloaded as an export of its
// own, and the page starts again from its title on the new save.
// clang-format off
EM_JS(void, DownloadText, (const char* name, const char* text, const char* type), {
    var blob = new Blob([UTF8ToString(text)], {type: UTF8ToString(type)});
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});

EM_JS(void, PickSaveFile, (), {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = ".json,application/json";
    input.onchange = function() {
        var file = input.files && input.files[0];
        if (!file) return;
        // Past the import's limit the game would refuse it anyway: read only what it needs to say so.
        file.slice(0, 4 * 1024 * 1024 + 1).text().then(function(text) {
            var at = allocateUTF8(text);
            Module._merlon_import(at);
            Module._free(at);
        });
    };
    input.click();
});
// clang-format on

// clang-format off
EM_JS(int, RecordingWanted, (const char* item), {
    try { return window.localStorage.getItem(UTF8ToString(item)) === "1" ? 1 : 0; } catch (e) { return 0; }
});
EM_JS(void, WantRecording, (const char* item, int on), {
    try {
        if (on) window.localStorage.setItem(UTF8ToString(item), "1");
        else window.localStorage.removeItem(UTF8ToString(item));
    } catch (e) {}
});
// clang-format on

std::string gImportLine;  // what came of the last import, said when the save panel is next used

void InstallSaveFiles() {
    SaveFiles::Set({
        .exportSave =
            [] {
                const DateTime now = Clock::Now();
                const std::string name = SaveExport::FileName(now);
                DownloadText(name.c_str(), SaveExport::Text(SaveStore::Dump(), now).c_str(),
                             "application/json");
                return "Exported as " + name + " (in your downloads)";
            },
        .importSave =
            [] {
                PickSaveFile();
                return gImportLine.empty() ? std::string("Choose the save file to import") : gImportLine;
            },
        .reportProblem =
            [] {
                if (!InputRecord::recording())
                    return std::string(
                        "Nothing recorded to report: switch recording on, then show the problem again");
                // One file, as the desktop writes it: the starting save and the game so far.
                // Taken once the frame of the press has ended, so it holds whole frames only.
                const std::string name = SaveFiles::ReportFileName(Clock::Now());
                InputRecord::AfterFrame(
                    [name] { DownloadText(name.c_str(), InputRecord::Text().c_str(), "text/plain"); });
                return "Report downloaded as " + name + ": send it to us with a line on what went wrong";
            },
        .keepingLine =
            [] {
                // clang-format off
                int granted = EM_ASM_INT({ return Module.merlonPersisted === true ? 1 : Module.merlonPersisted === false ? 0 : -1; });
                // clang-format on
                if (granted == 1) return std::string("This browser keeps the save for good");
                if (granted == 0)
                    return std::string(
                        "This browser may clear the save when it runs short of space: export it to keep a "
                        "copy");
                // Firefox asks the player first; until they answer, the save is kept as any site's is.
                return std::string(
                    "This browser has not said yet whether it keeps the save: export it to keep a copy");
            },
        .recordingCaption =
            [] { return std::string(InputRecord::recording() ? "Recording: on" : "Recording: off"); },
        .toggleRecording =
            [] {
                if (InputRecord::recording()) {
                    InputRecord::Stop();
                    WantRecording(kRecordItem, 0);
                    return std::string("Recording stopped: nothing of this game is kept for a report");
                }
                // A recording starts with a game: the page starts again from its title, recording.
                WantRecording(kRecordItem, 1);
                SaveStore::Flush();
                // clang-format off
                EM_ASM({ setTimeout(function() { location.reload(); }, 500); });
                // clang-format on
                return std::string("Recording from the title: the game starts again");
            },
    });
}

bool Start() {
    App& a = *gApp;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    // At two or more device pixels a point edges are already fine, and smoothing three million pixels
    // costs a phone's GPU (and battery) more than the whole scene.
    attrs.antialias = emscripten_get_device_pixel_ratio() < kSmoothBelowPixelRatio ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;  // a phone's battery before its speed
    // The game draws with WebGL2's core alone. Switching on every extension the browser offers (the
    // default) costs a tenth of a second of the start in round trips to the GPU process.
    attrs.enableExtensionsByDefault = EM_FALSE;
    // The page made the canvas's context while the files downloaded (web/index.html): a canvas has one
    // context, so this takes that one, and its settings are the page's. They are meant to be these.
    a.context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (a.context <= 0) {
        ShowFailure("this browser cannot draw the game (no WebGL2)");
        return false;
    }
    EmscriptenWebGLContextAttributes got;
    if (emscripten_webgl_get_context_attributes(a.context, &got) == EMSCRIPTEN_RESULT_SUCCESS &&
        (got.alpha != attrs.alpha || got.depth != attrs.depth ||
         got.preserveDrawingBuffer != attrs.preserveDrawingBuffer || (got.antialias && !attrs.antialias)))
        Log("merlon: the page's WebGL context has other settings than the game asks for (alpha ", got.alpha,
            ", depth ", got.depth, ", antialias ", got.antialias, "): keep web/index.html's in step");
    emscripten_webgl_make_context_current(a.context);
    if (const char* missing = gl::Load(&LookupGl)) {
        ShowFailure(std::string("WebGL2 lacks ") + missing);
        return false;
    }
    std::string error;
    // A browser drawing WebGL on the CPU (SwiftShader, where a phone has no usable GPU) gets the lighter
    // setting, as the desktop's software renderer does.
    const GLubyte* glRenderer = gl::GetString(GL_RENDERER);
    const bool software =
        glRenderer && render::Renderer::IsSoftwareRenderer(reinterpret_cast<const char*>(glRenderer));
    if (!a.renderer.Init(render::GlBackend::Es30, kFontPath, error,
                         software ? render::Quality::Light() : render::Quality::Full())) {
        ShowFailure(error);
        return false;
    }
    if (!SaveStore::Open(kStoreName, &error)) {
        ShowFailure("cannot open the save " + std::string(kStoreName) + ": " + error);
        return false;
    }
    Random::Seed(Clock::NowTicks());
    // A player holds this page: web pages really open (in a new tab) and consent is really asked.
    Web::SetHeadless(false);
    Web::SetOpener([](const std::string& url) {
        // With noopener the browser hands no window back, opened or not: showing the tab is its part.
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
        return true;
    });
    Consent::SetScriptedAnswer(std::nullopt);
    if (!a.audio.Open()) Log("merlon: no sound (this browser has no Web Audio)");

    RefreshSize();
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);

    InstallSaveFiles();
    // Ask the browser to keep the save rather than clear it under storage pressure; the save panel says
    // what it answered.
    // clang-format off
    EM_ASM({
        Module.merlonPersisted = null;
        if (navigator.storage && navigator.storage.persist)
            navigator.storage.persist().then(function(granted) { Module.merlonPersisted = !!granted; },
                                             function() { Module.merlonPersisted = false; });
        else
            Module.merlonPersisted = false;
    });
    // clang-format on
    RegisterAllScenes(a.runtime);
    ApplySavedSoundSettings();
    if (RecordingWanted(kRecordItem)) {
        // Recorded from here, as the desktop records every game: the seed, the clock, the screen and
        // the save as they are now, then every frame.
        a.ownClock = true;
        Clock::UseTestClock(Clock::SystemNow());
        const uint64_t seed = Clock::NowTicks();
        Random::Seed(seed);
        InputRecord::Begin(seed, Ads::Simulator::fill());
    }
    a.runtime.LoadScene(Scenes::Start);
    SaveStore::Flush();
    return true;
}

nlohmann::json CssRect(const ScreenRect& r) {
    const App& a = *gApp;
    double sx = a.cssW / a.pixelW, sy = a.cssH / a.pixelH;
    return {r.xMin * sx, (a.pixelH - r.yMax) * sy, r.xMax * sx, (a.pixelH - r.yMin) * sy};
}

}  // namespace

// ---- the page's calls -------------------------------------------------------------------------------

extern "C" {

// The file the player picked to import: checked whole; when accepted the save it replaces is
// downloaded, the new one is in place, and the page starts again from its title.
EMSCRIPTEN_KEEPALIVE void merlon_import(const char* text) {
    if (!gApp || !text) return;
    std::vector<SaveStore::Entry> entries;
    std::string error;
    if (!SaveExport::Parse(text, entries, &error)) {
        gImportLine = error;
        Log(error);
        // The answer came after the control's press: the panel's line is set here.
        if (GameObject* line = gApp->runtime.FindByName("SaveLine"))
            if (Text* t = line->Get<Text>()) t->text = error;
        return;
    }
    const DateTime now = Clock::Now();
    const std::string kept = SaveExport::FileName(now);
    DownloadText(kept.c_str(), SaveExport::Text(SaveStore::Dump(), now).c_str(), "application/json");
    SaveStore::ReplaceAll(entries);
    SaveStore::Flush();
    // clang-format off
    EM_ASM({ setTimeout(function() { location.reload(); }, 500); });
    // clang-format on
}

// An export's text from its object without the checksum, for the page's own tests (a save "from another
// device").
EMSCRIPTEN_KEEPALIVE const char* merlon_seal(const char* body) {
    static std::string text;
    text = SaveExport::Seal(body ? body : "");
    return text.c_str();
}

// The browser's back gesture (the page turns it into this call) is the game's back key.
EMSCRIPTEN_KEEPALIVE void merlon_back() {
    if (gApp) Input::QueueKeyPress(Key::Escape);
}

// The tab closes or the page is thrown away for good: the game's quit hooks run.
EMSCRIPTEN_KEEPALIVE void merlon_quit() {
    if (gApp) Quit();
}

// What is on screen, for the page's own tests: the scene, its controls and its texts in CSS pixels from
// the canvas's top left, and where a named object of the world stands and would take a tap (if `tapName`
// is given).
EMSCRIPTEN_KEEPALIVE const char* merlon_probe(const char* tapName) {
    static std::string text;
    nlohmann::json j;
    if (!gApp) return "{}";
    Runtime& r = gApp->runtime;
    j["scene"] = r.hasActiveScene() ? r.activeSceneName() : "";
    j["frames"] = Time::frameCount();
    // The title waits for the player's choice (a new save's, or the main menu): its controls may be
    // under a question asked first, so they are not among the buttons yet.
    j["titleWaits"] = r.hasActiveScene() && r.FindByName("SkipTutorialOffer") != nullptr;
    j["buttons"] = nlohmann::json::array();
    for (Button* b : Ui::VisibleButtons()) {
        auto rect = Ui::ScreenRectOf(b->gameObject());
        if (!rect) continue;
        j["buttons"].push_back({{"label", b->label()},
                                {"name", b->gameObject().name},
                                {"rect", CssRect(*rect)},
                                {"responsive", b->responsive()}});
    }
    j["texts"] = nlohmann::json::array();
    for (const auto& t : gApp->renderer.drawnTexts())
        if (t.ink.width() > 0) j["texts"].push_back(t.text);
    if (tapName && *tapName) {
        GameObject* target = r.FindByName(tapName);
        std::optional<Vec2> point;
        if (target) {
            Vec3 at = target->position();
            j["at"] = {at.x, at.y, at.z};  // where it stands in the world: walkers are seen to walk
        }
        if (target && target->activeInHierarchy()) point = Physics::TapPoint(*target);
        if (point && !Ui::HitTest(*point).overUi() && Physics::TapTarget(*point) == target) {
            const App& a = *gApp;
            j["tap"] = {point->x * a.cssW / a.pixelW, (a.pixelH - point->y) * a.cssH / a.pixelH};
        }
    }
    text = j.dump();
    return text.c_str();
}

}  // extern "C"

int main() {
    gApp = new App();  // lives as long as the page
    if (!Start()) return 1;
    // 0: the page's animation frames pace the game (the display's rate, none while the page is hidden).
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
