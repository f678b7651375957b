// The commands, one per line ('#' starts a comment at the start of a line or after whitespace):
//
//   store set KEY int|float|string VALUE   prints nothing; a string VALUE is one word or a JSON-quoted string
//   store get KEY                          the value as JSON: 5, 1.5, "built", or null when absent
//   store dump                             one JSON object of every key
//   store clear                            delete-all
//   start                                  launches the game as a player does: the start scene, one frame
//   scene NAME                             an immediate load of NAME (launching first if needed), one frame
//   current                                the active scene's name
//   until scene NAME MAX                   steps frames until NAME is active; an error after MAX seconds
//   step SECONDS                           round(SECONDS × 60) frames of 1/60 s
//   press LABEL [N]                        one frame; "pressed FULL_LABEL" or
//                                          "refused: LABEL hidden|unresponsive|unknown|ambiguous"
//   tap NAME                               press, hold one frame, release over NAME's tap area;
//                                          "tapped NAME" or "refused: NAME unknown|offscreen|covered"
//   drag X1 Y1 X2 Y2                       pointer down, 10 moves, up
//   key KEY | hold KEY SECONDS             a key for one frame, or held for round(SECONDS × 60) frames
//   texts | buttons                        visible texts / buttons (FULL_LABEL<TAB>responsive|unresponsive)
//   clock set "YYYY-MM-DD HH:MM:SS" | clock advance SECONDS
//   focus lost|gained                      application focus, one frame
//   quit                                   the quit hooks run; the script ends there
//   log | sounds | timescale               log lines / cues (CLIP<TAB>VOLUME) since the last call; the time
//   scale ads fill on|off                        whether ad requests load (on by default; a load takes 1 s)
//   ads watch | ads skip | ads close       the shown rewarded ad plays to its end / is closed early; the
//   shown
//                                          interstitial closes; each runs one frame
//   ads requests                           requests since the last call: KIND<TAB>npa=V<TAB>device=D
//   consent personalized|non_personalized|unknown   the consent service's answer, without a dialog
//   objects TAG                            every live, active object tagged TAG in scene order, one a line:
//                                          NAME<TAB>X<TAB>Z (metres, to 0.1)[<TAB>HEALTH where it has one]
//
// Before the first start or scene only store, clock, `ads fill` and consent commands are allowed. Errors
// print "error: line N: ..." on stderr and end the run with a non-zero code; a refused press or tap is an
// ordinary answer.
#include "app/headless/Driver.h"

#include "battle/GateScript.h"
#include "battle/Healthscript.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "core/Vocabulary.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"

namespace {

std::string FloatText(float v) { return Ui::FormatFloat(v); }

// Lines as the driver prints them: a line break inside a text is written as \n.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string ValueJson(const SaveStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f) ? FloatText(*f) : "null";
    return nlohmann::json(std::get<std::string>(v)).dump();
}

bool ParseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A word that is a JSON-quoted string reads as its contents; any other word as itself.
bool Unquote(const std::string& word, std::string& out) {
    if (word.empty() || word.front() != '"') {
        out = word;
        return true;
    }
    try {
        auto j = nlohmann::json::parse(word);
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

Driver::Driver(Options options, std::ostream& out, std::ostream& err, SceneSetup setup)
    : options_(std::move(options)), out_(out), err_(err), setup_(std::move(setup)) {
    if (!setup_) setup_ = [](Runtime& runtime) { RegisterAllScenes(runtime); };
    Logs::SetEcho(false);
    std::string storePath = options_.store;
    if (storePath.empty()) {
        char pattern[] = "/tmp/merlon-drive-XXXXXX";
        if (char* dir = mkdtemp(pattern)) {
            tempDir_ = dir;
            storePath = tempDir_ + "/save.db";
        }
    }
    std::string error;
    if (storePath.empty() || !SaveStore::Open(storePath, &error)) {
        err_ << "error: cannot open the store " << storePath << ": " << error << "\n";
        SaveStore::OpenInMemory();
    }
    Logs::Take();  // what opening the store said is not the game's
    Clock::UseTestClock(options_.clock, 0);
    Consent::SetScriptedAnswer(ConsentState::Unknown);  // a script answers for the player; no dialog
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
}

Driver::~Driver() {
    app_.reset();
    SaveStore::Close();
    DiscardTemporaryStore();
}

void Driver::DiscardTemporaryStore() {
    if (tempDir_.empty()) return;
    SaveStore::Close();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
    tempDir_.clear();
}

bool Driver::Fail(const std::string& message) {
    err_ << "error: line " << lineNumber_ << ": " << message << "\n";
    return false;
}

std::vector<std::string> Driver::Words(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= n || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            size_t start = i++;
            bool closed = false;
            while (i < n) {
                if (line[i] == '\\' && i + 1 < n) {
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                ++i;
            }
            if (!closed) {
                if (error) *error = "unterminated string";
                return {};
            }
            word = line.substr(start, i - start);
            if (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
                if (error) *error = "text after a quoted string";
                return {};
            }
        } else {
            size_t start = i;
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            word = line.substr(start, i - start);
        }
        words.push_back(word);
    }
    return words;
}

int Driver::Run(std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!RunLine(line)) return 1;
    }
    return 0;
}

bool Driver::RunLine(const std::string& line) {
    ++lineNumber_;
    std::string error;
    auto w = Words(line, &error);
    if (!error.empty()) return Fail(error);
    if (w.empty()) return true;
    if (ended_) return Fail("the script goes on after quit");
    const std::string& cmd = w[0];
    if (cmd == "store") return StoreCommand(w);
    if (cmd == "clock") return ClockCommand(w);
    if (cmd == "consent") {
        if (w.size() != 2) return Fail("usage: consent personalized|non_personalized|unknown");
        if (w[1] == "personalized")
            Consent::SetScriptedAnswer(ConsentState::Personalized);
        else if (w[1] == "non_personalized")
            Consent::SetScriptedAnswer(ConsentState::Non_Personalized);
        else if (w[1] == "unknown")
            Consent::SetScriptedAnswer(ConsentState::Unknown);
        else
            return Fail("usage: consent personalized|non_personalized|unknown");
        return true;
    }
    if (cmd == "ads" && w.size() == 3 && w[1] == "fill") {
        if (w[2] != "on" && w[2] != "off") return Fail("usage: ads fill on|off");
        adsFill_ = w[2] == "on";
        Ads::Simulator::SetFill(adsFill_);
        return true;
    }
    if (cmd == "start" || cmd == "scene") {
        if (cmd == "start") {
            if (w.size() != 1) return Fail("usage: start");
            if (app_) return Fail("the game is already running");
            Launch();
            app_->runtime().LoadScene(Scenes::Start);
            Frame();
            return true;
        }
        if (w.size() != 2) return Fail("usage: scene NAME");
        if (!app_) Launch();
        if (!app_->runtime().IsRegistered(w[1])) return Fail("no scene named " + w[1]);
        app_->runtime().LoadScene(w[1]);
        // A running scene is replaced at the end of a frame; the new one then gets its first frame.
        if (app_->runtime().immediateLoadPending()) Frame();
        Frame();
        return true;
    }
    if (!app_) return Fail("game not started");
    bool ok = GameCommand(w);
    // The game may quit by itself (its quit control): the script ends there as after `quit`.
    if (app_->runtime().quitRequested()) ended_ = true;
    return ok;
}

bool Driver::Launch() {
    app_ = std::make_unique<Headless>();
    Random::Seed(options_.seed);
    Audio::ClearPlayed();
    Ads::Simulator::SetFill(adsFill_);  // the new runtime's provider starts afresh
    setup_(app_->runtime());
    return true;
}

void Driver::Frame() {
    Clock::Advance(Headless::kFrame);
    app_->Frame();
}

void Driver::Frames(int64_t count) {
    for (int64_t i = 0; i < count && !ended_; ++i) Frame();
}

bool Driver::StoreCommand(const std::vector<std::string>& w) {
    if (w.size() < 2) return Fail("usage: store set|get|dump|clear");
    const std::string& sub = w[1];
    if (sub == "set") {
        if (w.size() != 5) return Fail("usage: store set KEY int|float|string VALUE");
        std::string key;
        if (!Unquote(w[2], key)) return Fail("malformed key " + w[2]);
        const std::string& type = w[3];
        if (type == "int") {
            int64_t v;
            if (!ParseInt(w[4], v) || v < INT32_MIN || v > INT32_MAX)
                return Fail("not a 32-bit int: " + w[4]);
            SaveStore::SetInt(key, static_cast<int>(v));
        } else if (type == "float") {
            double v;
            if (!ParseDouble(w[4], v)) return Fail("not a float: " + w[4]);
            SaveStore::SetFloat(key, static_cast<float>(v));
        } else if (type == "string") {
            std::string v;
            if (!Unquote(w[4], v)) return Fail("malformed string " + w[4]);
            SaveStore::SetString(key, v);
        } else {
            return Fail("unknown type " + type + " (int, float or string)");
        }
        return true;
    }
    if (sub == "get") {
        if (w.size() != 3) return Fail("usage: store get KEY");
        std::string key;
        if (!Unquote(w[2], key)) return Fail("malformed key " + w[2]);
        auto v = SaveStore::Peek(key);
        out_ << (v ? ValueJson(*v) : "null") << "\n";
        return true;
    }
    if (sub == "dump") {
        if (w.size() != 2) return Fail("usage: store dump");
        std::string text = "{";
        bool first = true;
        for (auto& e : SaveStore::Dump()) {
            if (!first) text += ",";
            first = false;
            text += nlohmann::json(e.key).dump() + ":" + ValueJson(e.value);
        }
        out_ << text << "}\n";
        return true;
    }
    if (sub == "clear") {
        if (w.size() != 2) return Fail("usage: store clear");
        SaveStore::DeleteAll();
        return true;
    }
    return Fail("unknown store command " + sub);
}

bool Driver::ClockCommand(const std::vector<std::string>& w) {
    if (w.size() == 3 && w[1] == "set") {
        std::string text;
        if (!Unquote(w[2], text) || !Clock::SetTest(text)) return Fail("malformed time " + w[2]);
        return true;
    }
    if (w.size() == 3 && w[1] == "advance") {
        double seconds;
        if (!ParseDouble(w[2], seconds)) return Fail("not a number of seconds: " + w[2]);
        Clock::Advance(seconds);
        return true;
    }
    return Fail("usage: clock set \"YYYY-MM-DD HH:MM:SS\" | clock advance SECONDS");
}

bool Driver::GameCommand(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    Runtime& runtime = app_->runtime();
    if (cmd == "current") {
        if (w.size() != 1) return Fail("usage: current");
        out_ << runtime.activeSceneName() << "\n";
        return true;
    }
    if (cmd == "step") {
        double seconds;
        if (w.size() != 2 || !ParseDouble(w[1], seconds) || seconds < 0) return Fail("usage: step SECONDS");
        Frames(std::llround(seconds * 60.0));
        return true;
    }
    if (cmd == "until") {
        double max;
        if (w.size() != 4 || w[1] != "scene" || !ParseDouble(w[3], max) || max < 0)
            return Fail("usage: until scene NAME MAX");
        int64_t limit = std::llround(max * 60.0);
        for (int64_t i = 0; runtime.activeSceneName() != w[2]; ++i) {
            if (i >= limit) return Fail("scene " + w[2] + " not reached within " + w[3] + " s");
            Frame();
        }
        return true;
    }
    if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return Fail("usage: focus lost|gained");
        runtime.SendFocus(w[1] == "gained");
        Frame();
        return true;
    }
    if (cmd == "quit") {
        if (w.size() != 1) return Fail("usage: quit");
        runtime.SendQuit();
        ended_ = true;
        return true;
    }
    if (cmd == "log") {
        if (w.size() != 1) return Fail("usage: log");
        for (auto& line : Logs::Take()) out_ << line << "\n";
        return true;
    }
    if (cmd == "timescale") {
        if (w.size() != 1) return Fail("usage: timescale");
        out_ << FloatText(Time::timeScale()) << "\n";
        return true;
    }
    if (cmd == "press") {
        int64_t nth = 0;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && (!ParseInt(w[2], nth) || nth < 1)))
            return Fail("usage: press LABEL [N]");
        PressResult result = Ui::Press(w[1], static_cast<int>(nth));
        if (result.ok())
            out_ << "pressed " << result.label << "\n";
        else
            out_ << "refused: " << w[1] << " " << Ui::ToString(result.status) << "\n";
        Frame();
        return true;
    }
    if (cmd == "tap") {
        if (w.size() != 2) return Fail("usage: tap NAME");
        GameObject* target = runtime.FindByName(w[1]);
        std::optional<Vec2> point;
        if (target && target->activeInHierarchy()) point = Physics::TapPoint(*target);
        if (!target || (!point && !target->activeInHierarchy())) {
            out_ << "refused: " << w[1] << " unknown\n";
            return true;
        }
        if (!point) {
            out_ << "refused: " << w[1] << " offscreen\n";
            return true;
        }
        // Covered: a control or panel lies over the point, or another tap area is in front of it.
        if (Ui::HitTest(*point).overUi() || Physics::TapTarget(*point) != target) {
            out_ << "refused: " << w[1] << " covered\n";
            return true;
        }
        Input::QueuePointerDown(*point);
        Frame();
        Frame();  // held one frame
        Input::QueuePointerUp(*point);
        Frame();
        out_ << "tapped " << w[1] << "\n";
        return true;
    }
    if (cmd == "drag") {
        double c[4];
        if (w.size() != 5) return Fail("usage: drag X1 Y1 X2 Y2");
        for (int i = 0; i < 4; ++i)
            if (!ParseDouble(w[1 + i], c[i])) return Fail("usage: drag X1 Y1 X2 Y2");
        Vec2 from{static_cast<float>(c[0]), static_cast<float>(c[1])};
        Vec2 to{static_cast<float>(c[2]), static_cast<float>(c[3])};
        Input::QueuePointerDown(from);
        Frame();
        for (int i = 1; i <= 10; ++i) {
            Input::QueuePointerMove(from + (to - from) * (i / 10.f));
            Frame();
        }
        Input::QueuePointerUp(to);
        Frame();
        return true;
    }
    if (cmd == "key" || cmd == "hold") {
        double seconds = 1.0 / 60;
        bool ok =
            cmd == "key" ? w.size() == 2 : (w.size() == 3 && ParseDouble(w[2], seconds) && seconds >= 0);
        auto key = w.size() >= 2 ? Input::ParseKey(w[1]) : std::nullopt;
        if (!ok) return Fail(cmd == "key" ? "usage: key KEY" : "usage: hold KEY SECONDS");
        if (!key) return Fail("unknown key " + w[1]);
        Input::QueueKeyDown(*key);
        Frames(std::max<int64_t>(1, std::llround(seconds * 60.0)));
        Input::QueueKeyUp(*key);
        return true;
    }
    if (cmd == "texts") {
        if (w.size() != 1) return Fail("usage: texts");
        for (Text* t : Ui::VisibleTexts())
            if (!t->text.empty()) out_ << OneLine(t->text) << "\n";
        return true;
    }
    if (cmd == "buttons") {
        if (w.size() != 1) return Fail("usage: buttons");
        for (Button* b : Ui::VisibleButtons())
            out_ << b->label() << "\t" << (b->responsive() ? "responsive" : "unresponsive") << "\n";
        return true;
    }
    if (cmd == "ads") {
        const std::string sub = w.size() == 2 ? w[1] : "";
        if (sub == "requests") {
            for (auto& r : Ads::Simulator::TakeRequests())
                out_ << Ads::KindName(r.kind) << "\tnpa=" << r.npa << "\tdevice=" << r.device << "\n";
            return true;
        }
        bool done;
        if (sub == "watch")
            done = Ads::Simulator::WatchToEnd();
        else if (sub == "skip")
            done = Ads::Simulator::CloseEarly();
        else if (sub == "close")
            done = Ads::Simulator::CloseInterstitial();
        else
            return Fail("usage: ads fill on|off | ads watch | ads skip | ads close | ads requests");
        if (!done)
            out_ << "refused: ads " << sub << " no " << (sub == "close" ? "interstitial" : "rewarded ad")
                 << " shown\n";
        Frame();
        return true;
    }
    if (cmd == "objects") {
        if (w.size() != 2) return Fail("usage: objects TAG");
        auto tenths = [](float v) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
            return std::string(std::strcmp(buffer, "-0.0") == 0 ? "0.0" : buffer);
        };
        for (GameObject* object : runtime.FindGameObjectsWithTag(w[1])) {
            Vec3 p = object->position();
            out_ << object->name << "\t" << tenths(p.x) << "\t" << tenths(p.z);
            if (Healthscript* health = object->Get<Healthscript>())
                out_ << "\t" << tenths(health->currentHealth);
            else if (GateScript* holder = object->Get<GateScript>())
                out_ << "\t" << tenths(holder->currentGateHealth);
            out_ << "\n";
        }
        return true;
    }
    if (cmd == "sounds") {
        if (w.size() != 1) return Fail("usage: sounds");
        for (auto& played : Audio::TakePlayed())
            out_ << played.clip << "\t" << FloatText(played.volume) << "\n";
        return true;
    }
    return Fail("unknown command " + cmd);
}
