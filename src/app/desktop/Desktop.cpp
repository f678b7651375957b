#include "app/desktop/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "../../../bench/GateDefenceFight.h"  // the benchmark's fight, kept full by --units
#include "app/desktop/GlWindow.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/SdlInput.h"
#include "app/headless/Driver.h"
#include "core/Vocabulary.h"
#include "platform/Ads.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveExport.h"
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

// The longest step a frame may take: after a stall (a dragged window, a breakpoint) the game resumes
// instead of leaping ahead, and the fixed-size waits in the game stay sensible.
constexpr double kMaxFrameSeconds = 0.1;
// Autoplay: a scene is pictured once it has been on screen this long: its panels have settled, and
// the title screen (up for half a second) is still there.
constexpr int kShotAfterFrames = 15;
// The window's frame rate at most: a driver that ignores vsync (software GL, a hidden or off-screen
// window) would otherwise draw as fast as every core allows, for frames nobody sees.
constexpr double kMaxFramesPerSecond = 60;
// Recorded footage: 30 frames a second, each two of the game's fixed 1/60 s steps, the rate video
// editors take without resampling; and at most ten minutes of it.
constexpr int kRecordFramesPerSecond = 30;
constexpr double kMaxRecordSeconds = 600;
constexpr double kDefaultRecordSeconds = 12;

// Takes the first listed path that exists. When none does, it still returns the first one, so the
// renderer is handed a file name in either case.
std::string FindFont() {
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return candidates[0];
}

// The result alone cannot tell an empty file from one that would not open: both give no lines.
// Callers have to look at ok, which is set as soon as the file is opened.
std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A software renderer shades every pixel on the game's one core: in play its frame must stay inside
// 16 ms, so its shadows fall on the ground alone. Pictures take their time.
render::Quality PickQuality(const DesktopOptions& o, const GlWindow& window) {
    switch (o.quality) {
        case DesktopOptions::Quality::Full:
            return render::Quality::Full();
        case DesktopOptions::Quality::Light:
            return render::Quality::Light();
        case DesktopOptions::Quality::Plain:
            return render::Quality::Plain();
        case DesktopOptions::Quality::Auto:
            break;
    }
    const bool plays = o.mode == DesktopOptions::Mode::Play || o.mode == DesktopOptions::Mode::Bench;
    return plays && window.software() ? render::Quality::Light() : render::Quality::Full();
}

// A window (hidden for off-screen work), the renderer, and a framebuffer of the picture's size.
class Presenter {
public:
    bool Init(const DesktopOptions& o, bool hidden, std::string& error) {
        WindowOptions w;
        w.width = hidden ? std::min(o.width, 640) : o.width;
        w.height = hidden ? std::min(o.height, 480) : o.height;
        w.hidden = hidden;
        w.samples = hidden ? 0 : o.samples;
        w.multisampleOnSoftware = o.samplesGiven;
        w.vsync = o.mode == DesktopOptions::Mode::Play;
        w.continuous = o.mode == DesktopOptions::Mode::Play || o.mode == DesktopOptions::Mode::Bench;
        if (!window.Create(w, error)) return false;
        if (!renderer.Init(window.backend(), FindFont(), error, PickQuality(o, window))) return false;
        // Pictures are worth smoothing whatever it costs; a benchmark measures what a player would get.
        int samples =
            o.mode == DesktopOptions::Mode::Bench && window.software() && !o.samplesGiven ? 0 : o.samples;
        if (hidden && !target.Create(o.width, o.height, samples, error)) return false;
        return true;
    }

    // Draws the runtime as it stands, without stepping the game, and reads the pixels back. Two
    // calls in a row therefore picture the same moment of game time.
    render::Picture Shoot(const Runtime& runtime) {
        target.Bind();
        renderer.Draw(runtime, target.width(), target.height(), Time::time());
        return target.Read();
    }

    GlWindow window;
    render::Renderer renderer;
    render::RenderTarget target;
};

// Writes the PNG and, if a layout path is given, a JSON description of the same picture. The
// drawing comes first because the text list is read from the renderer afterwards. If the layout
// fails, the PNG is already on disk.
bool WriteShot(Presenter& p, const Runtime& runtime, const std::string& png, const std::string& layout,
               std::string& error) {
    render::Picture picture = p.Shoot(runtime);
    if (!render::WritePng(png, picture, &error)) return false;
    if (layout.empty()) return true;
    nlohmann::json j;
    j["width"] = picture.width;
    j["height"] = picture.height;
    j["scene"] = runtime.hasActiveScene() ? runtime.activeSceneName() : "";
    // Picture coordinates: origin at the top left, as the PNG is stored.
    auto box = [&](const ScreenRect& r) {
        // Screen rectangles count y from the bottom, so yMax becomes the top edge. In a picture
        // 720 high, yMin 20 and yMax 70 turn into a top of 650 and a bottom of 700.
        return nlohmann::json::array({r.xMin, picture.height - r.yMax, r.xMax, picture.height - r.yMin});
    };
    j["texts"] = nlohmann::json::array();
    for (const auto& t : p.renderer.drawnTexts()) {
        // A text that left no ink, such as a blank label, has no box worth reporting.
        if (t.ink.width() <= 0) continue;
        j["texts"].push_back({{"text", t.text},
                              {"object", t.object ? t.object->name : ""},
                              {"ink", box(t.ink)},
                              {"pixelSize", t.pixelSize},
                              {"color", {t.color.r, t.color.g, t.color.b, t.color.a}}});
    }
    j["buttons"] = nlohmann::json::array();
    for (Button* b : Ui::VisibleButtons()) {
        auto r = Ui::ScreenRectOf(b->gameObject());
        // Ui may give no rectangle for a button, and such a button is left out of the layout.
        if (!r) continue;
        j["buttons"].push_back({{"label", b->label()}, {"rect", box(*r)}, {"responsive", b->responsive()}});
    }
    std::ofstream out(layout);
    out << j.dump(1) << "\n";
    // A file that could not be opened leaves the stream failed through the writes above, so this
    // one test covers the open as well.
    if (!out) {
        error = "cannot write " + layout;
        return false;
    }
    return true;
}

// ---- play -------------------------------------------------------------------------------------------

int RunPlay(const DesktopOptions& o) {
    // The save first: a game that cannot keep the player's progress says why and stops before it
    // opens a window, so no error path has to take a live renderer down.
    std::string storePath = o.store.empty() ? SaveStore::DefaultPath() : o.store;
    std::string error;
    if (!SaveStore::Open(storePath, &error)) {
        std::cerr << "merlon: cannot open the save " << storePath << ": " << error << "\n";
        return 1;
    }
    struct StoreCloser {
        ~StoreCloser() { SaveStore::Close(); }
    } closeStore;  // last of all: after the runtime's quit and removal hooks wrote what they write

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a finger, not a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "merlon: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    // Everything that holds SDL or GL lives inside this call, so it is gone before SDL_Quit on every
    // path out, the error paths included.
    int code = [&] {
        Presenter p;
        std::string why;
        if (!p.Init(o, false, why)) {
            std::cerr << "merlon: " << why << "\n";
            return 1;
        }
        if (!o.quiet) std::cerr << "merlon: " << p.window.Describe() << "\n";
        // Every game in the window is recorded in memory, so "Report a problem" can hand over the
        // game so far; --record-input also writes it to a file at the end. A recorded game keeps its
        // own clock, one that follows the real one frame by frame (and jumps to it when the two part
        // by more than a second: a machine that slept, a clock set by hand), so the replay can put
        // back each step and every jump exactly.
        const bool record = true;
        Clock::UseTestClock(Clock::Now());
        // A player sits in front of this window: web pages really open and consent is really asked.
        Web::SetHeadless(false);
        Consent::SetScriptedAnswer(std::nullopt);
        std::string recorded;  // the recording, taken as the game ends (before the scene is taken down)
        SoundOutput sound;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !sound.Open(why))
            std::cerr << "merlon: no sound (" << (why.empty() ? SDL_GetError() : why) << ")\n";
        {
            for (bool again = true; again;) {
                again = false;
                const uint64_t seed = Clock::NowTicks();
                Random::Seed(seed);
                Runtime runtime;
                RegisterAllScenes(runtime);
                ApplySavedSoundSettings();
                if (!o.scene.empty() && !runtime.IsRegistered(o.scene)) {
                    std::cerr << "merlon: no scene named " << o.scene << "\n";
                    return 1;
                }
                if (record) InputRecord::Begin(seed, Ads::Simulator::fill());
                runtime.LoadScene(o.scene.empty() ? Scenes::Start : o.scene);

                SdlInputFeed feed;
                int ww = 0, wh = 0, pw = 0, ph = 0;
                auto refreshSizes = [&] {
                    p.window.WindowSize(ww, wh);
                    p.window.DrawableSize(pw, ph);
                    feed.SetSizes(ww, wh, pw, ph);
                    Screen::SetSize(pw, ph);
                };
                refreshSizes();
                const auto started = std::chrono::steady_clock::now();
                auto last = started;
                const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(1.0 / kMaxFramesPerSecond));
                auto next = started;
                const char* driver = SDL_GetCurrentVideoDriver();
                const bool offscreen = driver && std::string(driver) == "offscreen";
                bool visible = true;
                // On a software renderer the frames overlap (see below): one frame more between a touch
                // and the picture that answers it, for a frame that costs the longer of the game's and
                // the raster thread's work rather than both.
                const bool overlap = p.window.software();
                bool inFlight = false;  // a frame handed to the driver and not yet shown
                while (!runtime.quitRequested()) {
                    SDL_Event e;
                    while (SDL_PollEvent(&e)) {
                        if (feed.Handle(e, runtime)) refreshSizes();
                        if (e.type == SDL_APP_WILLENTERBACKGROUND) sound.SetPaused(true);
                        if (e.type == SDL_APP_DIDENTERFOREGROUND) sound.SetPaused(false);
                        if (e.type == SDL_WINDOWEVENT) {
                            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) sound.SetPaused(true);
                            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) sound.SetPaused(false);
                            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) visible = false;
                            if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                e.window.event == SDL_WINDOWEVENT_SHOWN)
                                visible = true;
                        }
                    }
                    auto now = std::chrono::steady_clock::now();
                    if (o.quitAfter > 0 &&
                        std::chrono::duration<double>(now - started).count() >= o.quitAfter)
                        runtime.SendQuit();
                    if (runtime.quitRequested()) break;
                    double dt = std::chrono::duration<double>(now - last).count();
                    last = now;
                    if (record) {
                        // Whole microseconds keep the recording short; the clock takes the whole time
                        // that passed, the frame at most its longest step.
                        dt = std::round(dt * 1e6) / 1e6;
                        Clock::Advance(dt);
                        const DateTime real = Clock::SystemNow();
                        if (std::abs(real - Clock::Now()) > 1) Clock::UseTestClock(real);
                    }
                    runtime.Frame(std::clamp(dt, 0.0, kMaxFrameSeconds));
                    if (runtime.quitRequested()) break;
                    if (runtime.restartRequested()) {
                        again = true;  // an imported save: the game starts again from its first scene
                        break;
                    }
                    if (!visible) {
                        SDL_Delay(30);  // nothing to draw; keep the game's clock going gently
                        continue;
                    }
                    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
                    // An off-screen window's swap shows nothing and waits for nothing, and its driver
                    // queues every frame's work until something waits for it: without the wait after it,
                    // memory grows by megabytes a frame.
                    if (overlap) {
                        // Drawn one frame behind: this frame is stepped and worked out while the raster
                        // thread still fills the last one, which is shown only now; then this one's GL
                        // work is handed over to fill while the next is stepped.
                        p.renderer.Prepare(runtime, pw, ph, Time::time());
                        if (inFlight) {
                            p.window.Swap();
                            if (offscreen) gl::Finish();
                        }
                        p.renderer.Submit();
                        gl::Flush();
                        inFlight = true;
                    } else {
                        p.renderer.Draw(runtime, pw, ph, Time::time());
                        p.window.Swap();
                        if (offscreen) gl::Finish();
                    }
                    // With vsync the swap has already waited for the display and this waits no more.
                    next = std::max(next + frame, std::chrono::steady_clock::now() - frame);
                    std::this_thread::sleep_until(next);
                }
                if (record && !again) recorded = InputRecord::Text();
            }
        }
        sound.Close();
        Clock::UseSystemClock();
        if (!o.recordInput.empty()) {
            std::string why;
            bool written = InputRecord::WriteText(o.recordInput, recorded, &why);
            InputRecord::Stop();
            if (!written) {
                std::cerr << "merlon: " << why << "\n";
                return 1;
            }
            if (!o.quiet) std::cerr << "merlon: recorded the game in " << o.recordInput << "\n";
        }
        return 0;
    }();
    SDL_Quit();
    return code;
}

// ---- export and import ------------------------------------------------------------------------------

int RunSaveFile(const DesktopOptions& o) {
    std::string storePath = o.store.empty() ? SaveStore::DefaultPath() : o.store;
    std::string error;
    if (!SaveStore::Open(storePath, &error)) {
        std::cerr << "merlon: cannot open the save " << storePath << ": " << error << "\n";
        return 1;
    }
    struct StoreCloser {
        ~StoreCloser() { SaveStore::Close(); }
    } closeStore;
    if (o.mode == DesktopOptions::Mode::Export) {
        if (!SaveExport::ExportTo(o.saveFile, &error)) {
            std::cerr << "merlon: " << error << "\n";
            return 1;
        }
        std::cout << "merlon: the save is exported to " << o.saveFile << "\n";
        return 0;
    }
    std::string kept;
    if (!SaveExport::ImportFile(o.saveFile, SaveExport::SaveFolder(), &kept, &error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    std::cout << "merlon: imported " << o.saveFile << "; the save it replaced is kept in " << kept << "\n";
    return 0;
}

// ---- replay -------------------------------------------------------------------------------------------

int RunReplay(const DesktopOptions& o) {
    InputRecord::Recording recording;
    std::string error;
    if (!InputRecord::Read(o.replay, recording, &error)) {
        std::cerr << "merlon: cannot replay " << error << "\n";
        return 2;
    }
    UseOffscreenIfNoDisplay();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "merlon: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    int code = [&] {
        DesktopOptions wo = o;
        wo.width = recording.start.screenWidth;
        wo.height = recording.start.screenHeight;
        wo.mode = DesktopOptions::Mode::Play;
        Presenter p;
        if (!p.Init(wo, false, error)) {
            std::cerr << "merlon: " << error << "\n";
            return 1;
        }
        // On a fresh temporary store: a replay never touches the player's save.
        Driver::Options d;
        Driver driver(d, std::cout, std::cerr);
        bool closed = false;
        auto next = std::chrono::steady_clock::now();
        int result = driver.Replay(recording, [&](double dt) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) closed = true;
            if (closed) return;  // the rest plays without drawing
            int pw = 0, ph = 0;
            p.window.DrawableSize(pw, ph);
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            p.renderer.Draw(driver.app()->runtime(), pw, ph, Time::time());
            p.window.Swap();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(dt));
            next = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
            std::this_thread::sleep_until(next);
        });
        return result;
    }();
    SDL_Quit();
    return code;
}

// ---- scripted runs ---------------------------------------------------------------------------------

struct NullBuffer : std::streambuf {
    // With no buffer set, each character written ends up here. Returning it reports success, so
    // the stream stays good while its output disappears.
    int overflow(int c) override { return c; }
};

// The driver's screen gets the same size as the picture, so the game lays itself out for the
// pixels that are drawn.
Driver::Options DriverOptions(const DesktopOptions& o) {
    Driver::Options d;
    d.store = o.store;
    d.screenWidth = o.width;
    d.screenHeight = o.height;
    return d;
}

// An empty path counts as success, as the script is optional. A line that fails stops the run with
// false, but a script that quits the game ends it early with true, so a caller that needs a live
// game must also check driver.ended().
bool RunScript(Driver& driver, const std::string& path) {
    if (path.empty()) return true;
    bool ok = false;
    auto lines = ReadLines(path, ok);
    if (!ok) {
        std::cerr << "merlon: cannot read script " << path << "\n";
        return false;
    }
    for (const auto& line : lines) {
        if (driver.ended()) break;
        if (!driver.RunLine(line)) return false;
    }
    return true;
}

int RunScreenshot(const DesktopOptions& o) {
    UseOffscreenIfNoDisplay();
    Presenter p;
    std::string error;
    if (!p.Init(o, true, error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    // Quiet mode swaps only the driver's normal output for the null stream; its errors still reach
    // the terminal.
    NullBuffer null;
    std::ostream quiet(&null);
    Driver driver(DriverOptions(o), o.quiet ? quiet : std::cout, std::cerr);
    if (!RunScript(driver, o.script)) return 1;
    if (driver.ended()) {
        std::cerr << "merlon: the script quit the game; nothing left to picture\n";
        return 1;
    }
    // A script may have started the game already. Only when there is no app yet is it started
    // here, so the script's state is kept.
    if (!driver.app() && !driver.RunLine("start")) return 1;
    if (o.after > 0) {
        std::ostringstream step;
        // The extra time goes through the driver's own step command, after the script: 2.5 becomes
        // "step 2.5".
        step << "step " << o.after;
        if (!driver.RunLine(step.str())) return 1;
    }
    if (!WriteShot(p, driver.app()->runtime(), o.screenshot, o.layout, error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    if (!o.quiet) std::cerr << "merlon: wrote " << o.screenshot << "\n";
    return 0;
}

// A failed picture does not stop the script. It is remembered and turns the exit code to 1 at the
// end, with the other pictures kept.
int RunAutoplay(const DesktopOptions& o) {
    UseOffscreenIfNoDisplay();
    Presenter p;
    std::string error;
    if (!p.Init(o, true, error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.shots, ec);
    if (ec) {
        std::cerr << "merlon: cannot make " << o.shots << ": " << ec.message() << "\n";
        return 1;
    }
    // These locals are shared by the per-frame hook and the shoot function: the scene now on
    // screen, the frames since it appeared, and whether it has been pictured.
    std::string scene;
    int framesIn = 0, count = 0;
    bool shotTaken = false, failed = false;
    auto shoot = [&](const Runtime& runtime) {
        char name[64];
        // The running number keeps the files in the order they were taken and stops a scene
        // visited twice from overwriting its first picture.
        std::snprintf(name, sizeof name, "%02d-", ++count);
        std::string path = (std::filesystem::path(o.shots) / (name + scene + ".png")).string();
        std::string err;
        if (!WriteShot(p, runtime, path, "", err)) {
            std::cerr << "merlon: " << err << "\n";
            failed = true;
        } else {
            std::cout << "screenshot " << path << "\n" << std::flush;
        }
        shotTaken = true;
    };
    Driver driver(DriverOptions(o), std::cout, std::cerr, [&](Runtime& runtime) {
        RegisterAllScenes(runtime);
        // Every frame, before input: note scene changes and picture each scene once it has settled.
        runtime.AddSystem(Phase::Input, [&] {
            // Looked up afresh on each frame rather than captured, so the hook holds no reference
            // of its own to a runtime.
            Runtime& r = Runtime::Get();
            std::string now = r.hasActiveScene() ? r.activeSceneName() : "";
            // The frame that shows a new scene sets the count to 0, so the picture falls on the
            // 15th frame after it. The exact comparison makes it one picture per visit, and coming
            // back to a scene starts the count again.
            if (now != scene) {
                scene = now;
                framesIn = 0;
                shotTaken = false;
            } else if (++framesIn == kShotAfterFrames && !scene.empty()) {
                shoot(r);
            }
        });
    });
    bool ok = RunScript(driver, o.script);
    // Covers the scene the script stops in: if it ended before the count was reached, it is
    // pictured now. A game that has quit has nothing left to draw.
    if (driver.app() && !driver.ended() && !shotTaken && !scene.empty()) shoot(driver.app()->runtime());
    std::cout << "screenshots in " << o.shots << "\n";
    return ok && !failed ? 0 : 1;
}

// One scene from its first frame, pictured kRecordFramesPerSecond times a second of game time into
// DIR/frame-00001.png, ... on a fresh temporary save (or --store's), so no player's save is touched.
int RunRecord(const DesktopOptions& o) {
    double seconds = kDefaultRecordSeconds;
    if (!o.seconds.empty()) {
        char* end = nullptr;
        seconds = std::strtod(o.seconds.c_str(), &end);
        if (*end || !(seconds > 0) || seconds > kMaxRecordSeconds) {
            std::cerr << "merlon: --seconds needs a number above 0 and at most " << kMaxRecordSeconds
                      << ", not " << o.seconds << "\n";
            return 1;
        }
    }
    NullBuffer null;
    std::ostream quiet(&null);
    std::ostringstream driverErrors;
    Driver driver(DriverOptions(o), quiet, driverErrors);
    if (!driver.RunLine("scene " + o.scene)) {
        if (driver.app() && !driver.app()->runtime().IsRegistered(o.scene))
            std::cerr << "merlon: no scene named " << o.scene << "\n";
        else
            std::cerr << "merlon: " << driverErrors.str();
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.record, ec);
    if (ec || !std::filesystem::is_directory(o.record)) {
        std::cerr << "merlon: cannot make " << o.record << ": " << (ec ? ec.message() : "not a folder")
                  << "\n";
        return 1;
    }
    UseOffscreenIfNoDisplay();
    Presenter p;
    std::string error;
    if (!p.Init(o, true, error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    const auto frames = static_cast<int64_t>(std::llround(seconds * kRecordFramesPerSecond));
    std::ostringstream stepLine;
    stepLine << "step " << 1.0 / kRecordFramesPerSecond;
    for (int64_t i = 0; i < frames; ++i) {
        if (i > 0 && !driver.RunLine(stepLine.str())) return 1;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(i + 1));
        std::string path = (std::filesystem::path(o.record) / name).string();
        if (!WriteShot(p, driver.app()->runtime(), path, "", error)) {
            std::cerr << "merlon: " << error << "\n";
            return 1;
        }
    }
    if (!o.quiet)
        std::cerr << "merlon: wrote " << frames << " frames of " << o.scene << " (" << kRecordFramesPerSecond
                  << " a second, " << o.width << "x" << o.height << ") to " << o.record << "\n";
    return 0;
}

int RunBench(const DesktopOptions& o) {
    const bool onScreen = HasDisplay();
    UseOffscreenIfNoDisplay();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "merlon: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    Presenter p;
    std::string error;
    DesktopOptions bo = o;
    bo.mode = DesktopOptions::Mode::Bench;
    if (!p.Init(bo, !onScreen, error)) {
        std::cerr << "merlon: " << error << "\n";
        return 1;
    }
    NullBuffer null;
    std::ostream quiet(&null);
    Driver driver(DriverOptions(o), quiet, std::cerr);
    if (!RunScript(driver, o.script)) return 1;
    if (!driver.app() && !driver.RunLine("start")) return 1;
    Runtime& runtime = driver.app()->runtime();
    std::optional<bench::Crowd> crowd;
    if (o.units > 0) {
        if (!FightManager::instance) {
            std::cerr << "merlon: --units needs the script to end in a gate defence\n";
            return 1;
        }
        crowd.emplace(o.units);
    }
    int pw = o.width, ph = o.height;
    if (onScreen) {
        p.window.DrawableSize(pw, ph);
        Screen::SetSize(pw, ph);
    }
    using clock = std::chrono::steady_clock;
    std::vector<double> total, render, submit, step, prepare, wait;
    auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    auto bind = [&] {
        if (onScreen)
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        else
            p.target.Bind();
    };
    auto show = [&] {
        if (onScreen) p.window.Swap();
        gl::Finish();
    };
    if (o.serial) {
        // Each frame whole before the next: the game's step, the draw, the swap, the wait.
        for (int i = 0; i < o.frames; ++i) {
            if (crowd) crowd->Keep(runtime);  // untimed, as in the battle bench
            auto t0 = clock::now();
            driver.RunLine("step 0.0166667");  // one frame of game
            auto t1 = clock::now();
            bind();
            p.renderer.Draw(runtime, pw, ph, Time::time());
            show();
            auto t2 = clock::now();
            total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            render.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
    } else {
        // As the game plays on a software renderer: one frame behind. A timed frame hands the last
        // prepared frame's GL work over, steps and prepares the next while the raster thread fills it,
        // and waits for it: the time between two pictures. The crowd is kept while nothing is in flight.
        driver.RunLine("step 0.0166667");
        p.renderer.Prepare(runtime, pw, ph, Time::time());
        for (int i = 0; i < o.frames; ++i) {
            auto t0 = clock::now();
            bind();
            p.renderer.Submit();
            gl::Flush();
            auto t1 = clock::now();
            driver.RunLine("step 0.0166667");
            auto t2 = clock::now();
            p.renderer.Prepare(runtime, pw, ph, Time::time());
            auto t3a = clock::now();
            show();
            auto t3 = clock::now();
            submit.push_back(ms(t1 - t0));
            step.push_back(ms(t2 - t1));
            prepare.push_back(ms(t3a - t2));
            wait.push_back(ms(t3 - t3a));
            total.push_back(std::chrono::duration<double, std::milli>(t3 - t0).count());
            render.push_back(std::chrono::duration<double, std::milli>((t3 - t2) + (t1 - t0)).count());
            if (crowd) crowd->Keep(runtime);  // untimed, as in the battle bench
        }
    }
    if (!o.lastFrame.empty()) {
        // The state of the last timed frame drawn once more, untimed, and read before any swap.
        if (onScreen)
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        else
            p.target.Bind();
        p.renderer.Draw(runtime, pw, ph, Time::time());
        render::Picture picture = onScreen ? render::ReadFramebuffer(pw, ph) : p.target.Read();
        if (!render::WritePng(o.lastFrame, picture, &error)) {
            std::cerr << "merlon: " << error << "\n";
            return 1;
        }
    }
    auto stat = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
        return v[i];
    };
    const auto& s = p.renderer.stats();
    const render::Quality& q = p.renderer.quality();
    std::printf("scene %s, %dx%d, %d frames, %zu instances, %zu UI vertices, %s\n",
                runtime.activeSceneName().c_str(), pw, ph, o.frames, s.instances, s.uiVertices,
                p.window.Describe().c_str());
    static const char* const kMeshNames[render::kMeshKinds] = {
        "box", "cylinder", "cone", "sphere", "plane", "coarse cylinder", "coarse cone", "coarse sphere",
        "coarse plane", "mid cylinder", "mid cone", "mid sphere"};
    std::printf("world: %zu triangles; instances:", s.triangles);
    for (int k = 0; k < render::kMeshKinds; ++k) std::printf("%s %s %zu", k ? "," : "", kMeshNames[k], s.byMesh[k]);
    std::printf("; units as sprites %zu\n", s.sprites);
    std::printf("light: %s\n", q.shadows == render::Quality::Shadows::Map
                                   ? ("shadow map " + std::to_string(q.shadowMapSize) + ", " +
                                      std::to_string(q.shadowTaps) + " lookups a pixel")
                                         .c_str()
                               : q.shadows == render::Quality::Shadows::Ground ? "shadows on the ground"
                                                                               : "no shadows");
    std::printf("frames: %s\n", o.serial ? "one after the other (--serial)" : "one behind, as in play");
    std::printf("frame (game + draw + finish): median %.2f ms, p99 %.2f ms\n", stat(total, 0.5),
                stat(total, 0.99));
    std::printf("draw + finish only:           median %.2f ms, p99 %.2f ms\n", stat(render, 0.5),
                stat(render, 0.99));
    if (!o.serial)
        std::printf("of a frame, medians: handing over %.2f ms, the game's step %.2f ms, preparing the next "
                    "%.2f ms, waiting for the picture %.2f ms\n",
                    stat(submit, 0.5), stat(step, 0.5), stat(prepare, 0.5), stat(wait, 0.5));
    return 0;
}

// Both sides must be from 1 to 8192. The numbers are stored before they are checked, so w and h
// may have changed even when the answer is false.
bool ParseSize(const char* v, int& w, int& h) {
    return v && std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

}  // namespace

std::string DesktopUsage() {
    return "usage: merlon [--size WxH] [--store PATH] [--quit-after SECONDS]\n"
           "       merlon --screenshot FILE.png [--after SECONDS] [--script FILE] [--layout FILE.json] "
           "[--size WxH]\n"
           "       merlon --autoplay SCRIPT [--shots DIR] [--size WxH]\n"
           "       merlon --bench FRAMES [--script FILE] [--size WxH] [--units N] [--serial]\n"
           "              [--last-frame FILE.png]\n"
           "       merlon --record-input FILE [--store PATH] ...   (plays, and writes the recording at the "
           "end)\n"
           "       merlon --replay FILE   (plays a recording back in the window, on a fresh store)\n"
           "       merlon --export FILE | --import FILE [--store PATH]   (the save to or from a file)\n"
           "       merlon --record DIR --scene NAME [--seconds S] [--size WxH]\n"
           "  --scene NAME opens that scene (Trailer, say) instead of the title; --record writes it from "
           "its\n"
           "  start as DIR/frame-00001.png, ... at 30 frames a second of game time for S seconds (default "
           "12,\n"
           "  at most 600) on a fresh temporary save.\n"
           "  --quality auto|full|light|plain (any mode) sets the light: the shadow map, shadows on the "
           "ground, none.\n";
}

bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& o, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&](const char* what) {
            if (!v)
                message = a + " needs " + what;
            else
                ++i;
            return v != nullptr;
        };
        if (a == "--screenshot") {
            if (!need("a file")) return false;
            o.mode = DesktopOptions::Mode::Screenshot;
            o.screenshot = v;
        } else if (a == "--after") {
            if (!need("seconds")) return false;
            char* end = nullptr;
            o.after = std::strtod(v, &end);
            if (*end || !(o.after >= 0) || o.after > 36000) {
                message = "--after needs seconds from 0 to 36000, not " + std::string(v);
                return false;
            }
        } else if (a == "--script") {
            if (!need("a file")) return false;
            o.script = v;
        } else if (a == "--layout") {
            if (!need("a file")) return false;
            o.layout = v;
        } else if (a == "--autoplay") {
            if (!need("a script")) return false;
            o.mode = DesktopOptions::Mode::Autoplay;
            o.script = v;
        } else if (a == "--shots") {
            if (!need("a folder")) return false;
            o.shots = v;
        } else if (a == "--bench") {
            if (!need("a number of frames")) return false;
            o.mode = DesktopOptions::Mode::Bench;
            o.frames = std::atoi(v);
            if (o.frames < 1 || o.frames > 100000) {
                message = "--bench needs 1 to 100000 frames";
                return false;
            }
        } else if (a == "--serial") {
            o.serial = true;
        } else if (a == "--last-frame") {
            if (!need("a file")) return false;
            o.lastFrame = v;
        } else if (a == "--units") {
            if (!need("a number of units")) return false;
            o.units = std::atoi(v);
            if (o.units < 2 || o.units > 5000) {
                message = "--units needs 2 to 5000 units";
                return false;
            }
        } else if (a == "--quality") {
            if (!need("auto, full, light or plain")) return false;
            std::string q = v;
            if (q == "auto")
                o.quality = DesktopOptions::Quality::Auto;
            else if (q == "full")
                o.quality = DesktopOptions::Quality::Full;
            else if (q == "light")
                o.quality = DesktopOptions::Quality::Light;
            else if (q == "plain")
                o.quality = DesktopOptions::Quality::Plain;
            else {
                message = "--quality needs auto, full, light or plain, not " + q;
                return false;
            }
        } else if (a == "--size") {
            if (!need("WxH")) return false;
            if (!ParseSize(v, o.width, o.height)) {
                message = "--size needs WxH, for example 1280x720 or 720x1280";
                return false;
            }
            o.sizeGiven = true;
        } else if (a == "--store") {
            if (!need("a file")) return false;
            o.store = v;
        } else if (a == "--samples") {
            if (!need("a count")) return false;
            o.samples = std::clamp(std::atoi(v), 0, 16);
            o.samplesGiven = true;
        } else if (a == "--quit-after") {
            if (!need("seconds")) return false;
            char* end = nullptr;
            o.quitAfter = std::strtod(v, &end);
            if (*end || !(o.quitAfter > 0)) {
                message = "--quit-after needs a positive number of seconds";
                return false;
            }
        } else if (a == "--record-input") {
            if (!need("a file")) return false;
            o.recordInput = v;
        } else if (a == "--replay") {
            if (!need("a recording")) return false;
            o.mode = DesktopOptions::Mode::Replay;
            o.replay = v;
        } else if (a == "--record") {
            if (!need("a folder")) return false;
            o.mode = DesktopOptions::Mode::Record;
            o.record = v;
        } else if (a == "--scene") {
            if (!need("a scene name")) return false;
            o.scene = v;
        } else if (a == "--seconds") {
            if (!need("seconds")) return false;
            o.seconds = v;
        } else if (a == "--export" || a == "--import") {
            if (!need("a file")) return false;
            o.mode = a == "--export" ? DesktopOptions::Mode::Export : DesktopOptions::Mode::Import;
            o.saveFile = v;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            message = DesktopUsage();
            return false;
        } else {
            message = "unknown option " + a;
            return false;
        }
    }
    if (o.mode == DesktopOptions::Mode::Autoplay && o.shots.empty()) o.shots = "out/autoplay";
    if (!o.recordInput.empty() && o.mode != DesktopOptions::Mode::Play) {
        message = "--record-input goes with play";
        return false;
    }
    if (o.mode != DesktopOptions::Mode::Screenshot && (!o.layout.empty() || o.after > 0)) {
        message = "--after and --layout go with --screenshot";
        return false;
    }
    if (o.mode == DesktopOptions::Mode::Record && o.scene.empty()) {
        message = "--record needs --scene NAME";
        return false;
    }
    if (o.mode != DesktopOptions::Mode::Record && !o.seconds.empty()) {
        message = "--seconds goes with --record";
        return false;
    }
    if (!o.scene.empty() && o.mode != DesktopOptions::Mode::Record && o.mode != DesktopOptions::Mode::Play) {
        message = "--scene goes with --record or with play";
        return false;
    }
    return true;
}

int RunDesktop(const DesktopOptions& o) {
    switch (o.mode) {
        case DesktopOptions::Mode::Play:
            return RunPlay(o);
        case DesktopOptions::Mode::Screenshot:
            return RunScreenshot(o);
        case DesktopOptions::Mode::Autoplay:
            return RunAutoplay(o);
        case DesktopOptions::Mode::Bench:
            return RunBench(o);
        case DesktopOptions::Mode::Replay:
            return RunReplay(o);
        case DesktopOptions::Mode::Export:
        case DesktopOptions::Mode::Import:
            return RunSaveFile(o);
        case DesktopOptions::Mode::Record:
            return RunRecord(o);
    }
    return 1;
}
