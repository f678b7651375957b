// The scripted driver: one command per line ('#' starts a comment at the start of a line or after
// whitespace). The commands, their arguments and their answers are the table in Driver::Commands()
// below, which `merlon-drive --help` prints, so the usage and the code cannot drift apart.
//
// Before the first start or scene only the commands marked so in the table are allowed. Errors print
// "error: line N: ..." on stderr and end the run with a non-zero code; a refused press or tap is an
// ordinary answer. A value the driver cannot honour (a float out of range, a step longer than a day,
// an index past the int range) is an error, never a silent change of what was asked.
#include "app/headless/Driver.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

#include "battle/GateScript.h"
#include "battle/Healthscript.h"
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
    // A carriage return is dropped outright, so a text with CRLF breaks prints one \n per break.
    // That keeps one text to one output line, which scripts reading the answers count on.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut-off end).
size_t Utf8Length(std::string_view text, size_t i) {
    // The bytes are read as unsigned, since a plain char may be signed and 0xE2 would then compare
    // as a negative number in the range tests below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    if (b < 0x80) return 1;
    // The lead byte fixes the length: 0xE2 falls in E0..EF and gives 3, so E2 82 AC is one
    // sequence of three bytes. C0, C1 and F5..FF match no range and give 0, as does a lone
    // continuation byte such as 0x82.
    size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // From here n is at least 2 and the length check has passed, so the second byte exists. Four
    // lead bytes narrow its range further: E0 80 would be overlong, ED A0 a surrogate, F0 80
    // overlong and F4 90 beyond U+10FFFF.
    unsigned char c = byte(i + 1);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) ||
        (b == 0xF4 && c > 0x8F))
        return 0;
    return n;
}

// A text as a JSON string. Stored bytes that are not UTF-8 (a damaged save, a value written by an older
// build) are printed as \xNN each, so the answer shows exactly what is stored instead of stopping the run.
std::string TextJson(std::string_view text) {
    std::string out = "\"";
    size_t i = 0;
    // Each pass takes the longest well-formed run and then at most one bad byte, so it always
    // moves forward. The bytes 'a', 0xFF, 'b' come out as "a\xFFb" in two passes.
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size()) {
            size_t n = Utf8Length(text, i);
            if (n == 0) break;
            i += n;
        }
        if (i > start) {
            // Only the well-formed run goes to the JSON library, because dump() throws on invalid
            // UTF-8. Its result carries its own quotes, which the append strips by starting at 1
            // and taking two characters less. A stored backslash is doubled here, so a literal
            // \xFF in the text cannot be mistaken for an escaped byte.
            std::string run = nlohmann::json(std::string(text.substr(start, i - start))).dump();
            out.append(run, 1, run.size() - 2);
        }
        if (i < text.size()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += hex;
            ++i;
        }
    }
    return out + "\"";
}

// The value holds an int, a float or a string, and the last line relies on the first two having
// been ruled out. JSON has no infinity or NaN, so a non-finite float prints as null, the same
// answer store get gives for an absent key.
std::string ValueJson(const SaveStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f) ? FloatText(*f) : "null";
    return TextJson(std::get<std::string>(v));
}

// Accepts a word only if the whole of it is a decimal number in the 64-bit range, and writes out
// only on success. Narrower limits are the caller's to check, as StoreSet and Press do.
bool ParseInt(const std::string& s, int64_t& out) {
    // Without this test an empty word would pass as 0: strtoll would stop at the terminator at
    // once and leave *end zero.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // A non-zero *end means characters were left over: "12x" stops at the x, and "abc" stops at
    // its first letter.
    if (errno || *end) return false;
    out = v;
    return true;
}

// Like ParseInt, takes the whole word or fails and leaves out alone. The finite test rejects the
// words "inf" and "nan", which strtod reads, and also an overflow such as 1e999, which strtod
// returns as infinity.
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
    // The parser resolves the escapes that Words left in place and throws on a malformed one. The
    // exception ends here as false, so that the calling handler can report the word with its line
    // number.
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

// Sets up the process-wide services the game will use, the store first, but does not create the
// game: Launch does that on the first start, scene or replay. This is why store, clock, consent
// and ad fill can be scripted beforehand.
Driver::Driver(Options options, std::ostream& out, std::ostream& err, SceneSetup setup)
    : options_(std::move(options)), out_(out), err_(err), setup_(std::move(setup)) {
    if (!setup_) setup_ = [](Runtime& runtime) { RegisterAllScenes(runtime); };
    Logs::SetEcho(false);
    std::string storePath = options_.store;
    if (storePath.empty()) {
        // mkdtemp writes the folder's final name over the X's, so this has to be a writable array
        // and not a pointer to a literal. If it fails, storePath stays empty and the check below
        // reports it.
        char pattern[] = "/tmp/merlon-drive-XXXXXX";
        if (char* dir = mkdtemp(pattern)) {
            tempDir_ = dir;
            storePath = tempDir_ + "/save.db";
        }
    }
    std::string error;
    if (storePath.empty() || !SaveStore::Open(storePath, &error)) {
        // A run on a store in memory would be thrown away at the end: stop instead of pretending.
        err_ << "error: cannot open the store " << storePath << ": "
             << (error.empty() ? "no temporary folder" : error) << "\n";
        // A constructor has no return code, so the failure is kept here. Run, RunLine and Replay
        // each look at it first and refuse to go on.
        storeFailed_ = true;
    }
    Logs::Take();  // what opening the store said is not the game's
    Clock::UseTestClock(options_.clock, 0);
    Consent::SetScriptedAnswer(ConsentState::Unknown);  // a script answers for the player; no dialog
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
}

// The game is destroyed before the store is closed, so anything its teardown still reads or writes
// finds the store open. The temporary folder goes last, once nothing holds the file in it.
Driver::~Driver() {
    app_.reset();
    SaveStore::Close();
    DiscardTemporaryStore();
}

// Does nothing for a store the options named, since tempDir_ is set only for a folder made by the
// constructor. Clearing tempDir_ at the end makes a second call, such as the destructor's,
// harmless. Removal uses the error_code form so that a failure does not throw.
void Driver::DiscardTemporaryStore() {
    if (tempDir_.empty()) return;
    SaveStore::Close();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
    tempDir_.clear();
}

// Returns false so that a handler can report and leave in one statement, return Fail(...). RunLine
// hands that false on to Run, which stops the script with code 1.
bool Driver::Fail(const std::string& message) {
    err_ << "error: line " << lineNumber_ << ": " << message << "\n";
    return false;
}

// Splits a line at whitespace, keeping a quoted string as one word with its quotes and escapes
// intact for Unquote to read later. On an error the list is empty, just as for a blank line, so
// the caller must look at error before the list.
std::vector<std::string> Driver::Words(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // This is reached only at the start of a word, so a '#' inside one is kept: a#b is a
        // single word, while a #b is a followed by a comment. A '#' inside quotes is kept too.
        if (i >= n || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            size_t start = i++;
            bool closed = false;
            while (i < n) {
                // The backslash and the character after it are skipped together, so an escaped
                // quote does not end the string. For "a\"b" the word closes at the last quote.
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
            // Catches a line such as "a"b, which would otherwise split silently into two words and
            // shift the arguments.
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

// ---- the command table ----------------------------------------------------------------------------------

// Every command a script may use: the words that name it, its arguments as the usage shows them, the
// range of argument counts, whether it may come before the game runs, what it does and answers, and its
// handler. The usage (`merlon-drive --help`) is printed from this table; a new command is a new row.
const std::vector<Driver::Command>& Driver::Commands() {
    // Built once and never changed, so the pointer RunLine keeps in command_ stays valid. Argument
    // counts leave out the words of the name, but handlers receive the whole line: the first
    // argument is w[1] for a one-word command and w[2] for a two-word one. Because the counts are
    // checked before the call, handlers index w without testing its size, except where an argument
    // is optional.
    static const std::vector<Command> table = {
        {"store set", "KEY int|float|string VALUE", 3, 3, true,
         "writes a key; prints nothing. A string VALUE is one word or a JSON-quoted string; a float must be "
         "finite and within the float range",
         &Driver::StoreSet},
        {"store get", "KEY", 1, 1, true,
         "the value as JSON: 5, 1.5, \"built\", or null when absent; stored bytes that are not UTF-8 print "
         "as \\xNN",
         &Driver::StoreGet},
        {"store dump", "", 0, 0, true, "one JSON object of every key (texts as store get prints them)",
         &Driver::StoreDump},
        {"store clear", "", 0, 0, true, "delete-all", &Driver::StoreClear},
        {"clock set", "\"YYYY-MM-DD HH:MM:SS\"", 1, 1, true, "sets the test clock's local time",
         &Driver::ClockSet},
        {"clock advance", "SECONDS", 1, 1, true,
         "moves the clock on (or back), at most 100 years; no frame runs", &Driver::ClockAdvance},
        {"consent", "personalized|non_personalized|unknown", 1, 1, true,
         "the consent service's answer, without a dialog", &Driver::ConsentCommand},
        {"ads fill", "on|off", 1, 1, true, "whether ad requests load (on by default; a load takes 1 s)",
         &Driver::AdsFill},
        {"start", "", 0, 0, true, "launches the game as a player does: the start scene, one frame",
         &Driver::StartCommand},
        {"scene", "NAME", 1, 1, true, "an immediate load of NAME (launching first if needed), one frame",
         &Driver::SceneCommand},
        {"current", "", 0, 0, false, "the active scene's name", &Driver::Current},
        {"until", "scene NAME MAX", 3, 3, false,
         "steps frames until NAME is active; an error after MAX seconds (at most a day)", &Driver::Until},
        {"step", "SECONDS", 1, 1, false, "round(SECONDS × 60) frames of 1/60 s; at most a day (86400)",
         &Driver::Step},
        {"press", "LABEL [N]", 1, 2, false,
         "one frame; \"pressed FULL_LABEL\" or \"refused: LABEL hidden|unresponsive|unknown|ambiguous\"; N "
         "(1, 2, ...) picks the Nth visible match, and one past the last is refused as hidden",
         &Driver::Press},
        {"tap", "NAME", 1, 1, false,
         "press, hold one frame, release over NAME's tap area; \"tapped NAME\" or "
         "\"refused: NAME unknown|offscreen|covered\"",
         &Driver::Tap},
        {"drag", "X1 Y1 X2 Y2", 4, 4, false, "pointer down, 10 moves, up", &Driver::Drag},
        {"key", "KEY", 1, 1, false, "a key for one frame", &Driver::Key},
        {"hold", "KEY SECONDS", 2, 2, false, "a key held for round(SECONDS × 60) frames; at most a day",
         &Driver::Key},
        {"texts", "", 0, 0, false, "every visible text, one per line (a line break shows as \\n)",
         &Driver::Texts},
        {"buttons", "", 0, 0, false, "every visible button: FULL_LABEL<TAB>responsive|unresponsive",
         &Driver::Buttons},
        {"focus", "lost|gained", 1, 1, false, "application focus, one frame", &Driver::Focus},
        {"quit", "", 0, 0, false, "the quit hooks run; the script ends there", &Driver::Quit},
        {"log", "", 0, 0, false, "the log lines since the last call", &Driver::LogCommand},
        {"sounds", "", 0, 0, false, "the cues played since the last call: CLIP<TAB>VOLUME", &Driver::Sounds},
        {"timescale", "", 0, 0, false, "the global time scale", &Driver::Timescale},
        {"objects", "TAG", 1, 1, false,
         "every live, active object tagged TAG in scene order, one a line: NAME<TAB>X<TAB>Z (metres, to "
         "0.1)[<TAB>HEALTH where it has one]",
         &Driver::Objects},
        {"ads watch", "", 0, 0, false, "the shown rewarded ad plays to its end; one frame",
         &Driver::AdsShown},
        {"ads skip", "", 0, 0, false, "the shown rewarded ad is closed early; one frame", &Driver::AdsShown},
        {"ads close", "", 0, 0, false, "the shown interstitial closes; one frame", &Driver::AdsShown},
        {"ads requests", "", 0, 0, false, "ad requests since the last call: KIND<TAB>npa=V<TAB>device=D",
         &Driver::AdsRequests},
    };
    return table;
}

std::string Driver::Synopsis(const Command& c) {
    return *c.args ? std::string(c.name) + " " + c.args : c.name;
}

std::string Driver::Usage() {
    // The descriptions line up two spaces after the longest synopsis. That is the consent row with
    // 45 characters, so "current", with 7, is followed by 45 + 2 - 7 = 40 spaces.
    size_t width = 0;
    for (const Command& c : Commands()) width = std::max(width, Synopsis(c).size());
    std::string text = "commands (one per line; '#' starts a comment):\n";
    for (const Command& c : Commands()) {
        std::string synopsis = Synopsis(c);
        text += "  " + synopsis + std::string(width + 2 - synopsis.size(), ' ') + c.does + "\n";
    }
    std::string early;
    for (const Command& c : Commands())
        if (c.beforeStart && early.find(c.name) == std::string::npos)
            early += (early.empty() ? "" : ", ") + std::string(c.name);
    text += "Before the game runs only these are allowed: " + early + ".\n";
    text += "An error prints \"error: line N: ...\" and ends the run with exit code 1.\n";
    return text;
}

namespace {
// For a one-word name find returns npos, and substr then yields the whole name.
std::string_view FirstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

// How many of the line's leading words name the command: one, or two for "store set" and the like.
size_t NameWords(std::string_view name) { return name.find(' ') == std::string_view::npos ? 1 : 2; }

// Needs at least one word in w, which RunLine ensures by returning early on a blank line. For a
// two-word name both words must match, so "store" alone names no command and falls through to the
// usage list of its group.
bool Names(const Driver::Command& c, const std::vector<std::string>& w) {
    std::string_view name = c.name;
    if (NameWords(name) == 1) return w[0] == name;
    return w.size() >= 2 && w[0] == FirstWord(name) && w[1] == name.substr(name.find(' ') + 1);
}
}  // namespace

// ---- running a script -----------------------------------------------------------------------------------

int Driver::Run(std::istream& script) {
    if (storeFailed_) return 1;
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!RunLine(line)) return 1;
    }
    return 0;
}

// Handles one line from words to handler: find the row, check the argument count, check that the
// game runs if the command needs it, then call. False means the run must end, and the reason has
// been printed. A refused press or tap returns true.
bool Driver::RunLine(const std::string& line) {
    if (storeFailed_) return false;  // already said at the start
    // Counted before the line is parsed, so blank and comment lines count too and the number in an
    // error matches the script as an editor shows it.
    ++lineNumber_;
    std::string error;
    auto w = Words(line, &error);
    if (!error.empty()) return Fail(error);
    if (w.empty()) return true;
    // Comes after the blank-line test, so comments and empty lines may still follow quit.
    if (ended_) return Fail("the script goes on after quit");
    const Command* command = nullptr;
    std::string group;  // the usages of every command this first word begins
    for (const Command& c : Commands()) {
        if (Names(c, w)) {
            command = &c;
            break;
        }
        // Collected in case no row matches: "ads foo" then reports the usages of all the ads
        // commands, while a first word that begins no command gets "unknown command".
        if (FirstWord(c.name) == w[0]) group += (group.empty() ? "" : " | ") + Synopsis(c);
    }
    if (!command) return Fail(group.empty() ? "unknown command " + w[0] : "usage: " + group);
    // For "store set k int 5" this is 5 words less the 2 of the name, which gives 3 and fits that
    // row's 3 to 3.
    size_t args = w.size() - NameWords(command->name);
    // Must be set before the count check and the handler call, because BadUsage takes the synopsis
    // it prints from here.
    command_ = command;
    if (args < static_cast<size_t>(command->minArgs) || args > static_cast<size_t>(command->maxArgs))
        return BadUsage();
    // Handlers of rows without beforeStart use app_ with no test of their own and depend on this
    // check.
    if (!command->beforeStart && !app_) return Fail("game not started");
    bool ok = (this->*command->run)(w);
    // The game may quit by itself (its quit control): the script ends there as after `quit`.
    if (app_ && app_->runtime().quitRequested()) ended_ = true;
    return ok;
}

bool Driver::BadUsage() { return Fail("usage: " + Synopsis(*command_)); }

// Creates a fresh game but loads no scene; the callers do that. The seed is set again on each
// launch, so a game restarted after an import begins with the same random state as the first one.
// Replay has to fill in options_.seed and adsFill_ before calling this.
bool Driver::Launch() {
    app_ = std::make_unique<Headless>();
    Random::Seed(options_.seed);
    Audio::ClearPlayed();
    Ads::Simulator::SetFill(adsFill_);  // the new runtime's provider starts afresh
    setup_(app_->runtime());
    if (!options_.recordInput.empty()) InputRecord::Begin(options_.seed, adsFill_);
    return true;
}

// Returns true when there is nothing to write, so it can be called at the end of any run.
// Recording stops even if the write fails, and the error carries no line number because no script
// line caused it.
bool Driver::FinishRecording() {
    if (options_.recordInput.empty() || !InputRecord::recording()) return true;
    std::string error;
    bool ok = InputRecord::Write(options_.recordInput, &error);
    InputRecord::Stop();
    if (!ok) err_ << "error: " << error << "\n";
    return ok;
}

// Plays a recording in place of a script: restores the starting save, clock, screen, consent, ad
// fill and seed, launches, then runs frame after frame until the recording ends or the replayer
// reports that the run has parted from it. All of that state must be in place before Launch, so a
// driver whose game already runs is turned away.
int Driver::Replay(const InputRecord::Recording& recording, const std::function<void(double)>& afterFrame) {
    if (storeFailed_) return 1;
    if (app_) {
        err_ << "error: a replay starts before the game runs\n";
        return 1;
    }
    const InputRecord::Start& start = recording.start;
    // Wipes whatever the store held, so that only the recording's own keys are there when the game
    // starts.
    SaveStore::DeleteAll();
    {
        SaveStore::Operation op;  // the starting save goes in whole
        for (const auto& e : start.save) {
            if (auto* i = std::get_if<int32_t>(&e.value))
                SaveStore::SetInt(e.key, *i);
            else if (auto* f = std::get_if<float>(&e.value))
                SaveStore::SetFloat(e.key, *f);
            else
                SaveStore::SetString(e.key, std::get<std::string>(e.value));
        }
    }
    Clock::RestoreTestState(start.clock);
    Screen::SetSize(start.screenWidth, start.screenHeight);
    Consent::SetScriptedAnswer(start.consent);
    adsFill_ = start.adsFill;
    options_.seed = start.seed;
    // Launch starts a recording whenever this path is set; emptying it keeps the replay from being
    // recorded in turn.
    options_.recordInput.clear();
    Launch();
    InputRecord::Replayer replayer(recording);
    for (;;) {
        auto next = replayer.Advance();
        if (next.what == InputRecord::Replayer::Next::Parted) {
            err_ << "error: " << next.message << "\n";
            return 1;
        }
        if (next.what == InputRecord::Replayer::Next::End) break;
        // The frame's length comes from the recording, so this calls the runtime directly and not
        // Driver::Frame, which moves the clock by the fixed Headless::kFrame.
        app_->runtime().Frame(next.dt);
        if (afterFrame) afterFrame(next.dt);
    }
    if (app_->runtime().quitRequested()) ended_ = true;
    out_ << "replayed " << replayer.frame() << " frames\n";
    // StoreDump ignores its words, so an empty list will do. The final store is printed in the
    // same form as a script's store dump, and the two can be compared as text.
    StoreDump({});
    return 0;
}

// The single step behind the script commands that let time pass. The clock moves first, so the
// game sees the new time during the frame. The restart is looked at only after the frame has
// returned, so the runtime is not destroyed while it is still running.
void Driver::Frame() {
    Clock::Advance(Headless::kFrame);
    app_->Frame();
    if (app_->runtime().restartRequested()) {
        // An imported save: the game starts again from its first scene, as a player's window does.
        app_.reset();
        // The old game has to be gone by now: the assignment in Launch builds the new one before
        // it would release the old, and two would exist at once.
        Launch();
        app_->runtime().LoadScene(Scenes::Start);
    }
}

void Driver::Frames(int64_t count) {
    for (int64_t i = 0; i < count && !ended_; ++i) Frame();
}

// A number of seconds from 0 to max, or an error naming what is wrong with it.
bool Driver::Seconds(const std::string& word, double max, double& out) {
    if (!ParseDouble(word, out)) return Fail("not a number of seconds: " + word);
    if (out < 0) return Fail("negative seconds: " + word);
    if (out > max) return Fail("more than " + FloatText(static_cast<float>(max)) + " s: " + word);
    return true;
}

// Rounds to the nearest frame, with halves away from zero: 0.5 s is 30 frames, 0.01 s is 0.6 and
// so 1, 0.008 s is 0.48 and so none. A full day is 5184000 frames.
int64_t Driver::FrameCount(double seconds) { return std::llround(seconds * 60.0); }

// ---- store, clock, consent, ads fill --------------------------------------------------------------------

bool Driver::StoreSet(const std::vector<std::string>& w) {
    std::string key;
    if (!Unquote(w[2], key)) return Fail("malformed key " + w[2]);
    const std::string& type = w[3];
    if (type == "int") {
        int64_t v;
        // ParseInt accepts 64-bit numbers, so 2147483648 parses and is turned away only by the
        // range test. Without it the cast below would store a different number.
        if (!ParseInt(w[4], v) || v < INT32_MIN || v > INT32_MAX) return Fail("not a 32-bit int: " + w[4]);
        // Each branch hands the recorder the same key and typed value that goes into the store, so
        // a new type needs both calls.
        InputRecord::NoteStoreSet(key, static_cast<int32_t>(v));
        SaveStore::SetInt(key, static_cast<int>(v));
    } else if (type == "float") {
        double v;
        if (!ParseDouble(w[4], v)) return Fail("not a float: " + w[4]);
        // Outside the float range the value would be stored as infinity, which reads back as absent.
        if (std::abs(v) > std::numeric_limits<float>::max()) return Fail("out of the float range: " + w[4]);
        // A tiny double can round to zero: 1e-50 does and is refused, while 1e-40 survives as a
        // subnormal float. A plain 0 is let through by the first test.
        if (v != 0 && static_cast<float>(v) == 0) return Fail("too small for a float: " + w[4]);
        InputRecord::NoteStoreSet(key, static_cast<float>(v));
        SaveStore::SetFloat(key, static_cast<float>(v));
    } else if (type == "string") {
        std::string v;
        if (!Unquote(w[4], v)) return Fail("malformed string " + w[4]);
        InputRecord::NoteStoreSet(key, v);
        SaveStore::SetString(key, v);
    } else {
        return Fail("unknown type " + type + " (int, float or string)");
    }
    return true;
}

bool Driver::StoreGet(const std::vector<std::string>& w) {
    std::string key;
    if (!Unquote(w[2], key)) return Fail("malformed key " + w[2]);
    auto v = SaveStore::Peek(key);
    out_ << (v ? ValueJson(*v) : "null") << "\n";
    return true;
}

// Prints one line with no spaces, in the order SaveStore::Dump gives. Keys go through TextJson as
// well, so a damaged key cannot stop the dump.
bool Driver::StoreDump(const std::vector<std::string>&) {
    std::string text = "{";
    bool first = true;
    for (auto& e : SaveStore::Dump()) {
        if (!first) text += ",";
        first = false;
        text += TextJson(e.key) + ":" + ValueJson(e.value);
    }
    out_ << text << "}\n";
    return true;
}

bool Driver::StoreClear(const std::vector<std::string>&) {
    InputRecord::NoteStoreClear();
    SaveStore::DeleteAll();
    return true;
}

bool Driver::ClockSet(const std::vector<std::string>& w) {
    std::string text;
    // The time contains a space, so it has to be quoted; unquoted it would be two words and fail
    // the argument count before getting here.
    if (!Unquote(w[2], text) || !Clock::SetTest(text)) return Fail("malformed time " + w[2]);
    return true;
}

bool Driver::ClockAdvance(const std::vector<std::string>& w) {
    // 100 × 365.25 × 86400 is 3155760000 seconds. The limit is tested on the absolute value, since
    // a negative number moves the clock back.
    constexpr double kHundredYears = 100 * 365.25 * 86400;
    double seconds;
    if (!ParseDouble(w[2], seconds)) return Fail("not a number of seconds: " + w[2]);
    if (std::abs(seconds) > kHundredYears) return Fail("more than 100 years: " + w[2]);
    Clock::Advance(seconds);
    return true;
}

bool Driver::ConsentCommand(const std::vector<std::string>& w) {
    if (w[1] == "personalized")
        Consent::SetScriptedAnswer(ConsentState::Personalized);
    else if (w[1] == "non_personalized")
        Consent::SetScriptedAnswer(ConsentState::Non_Personalized);
    else if (w[1] == "unknown")
        Consent::SetScriptedAnswer(ConsentState::Unknown);
    else
        return BadUsage();
    return true;
}

bool Driver::AdsFill(const std::vector<std::string>& w) {
    if (w[2] != "on" && w[2] != "off") return BadUsage();
    // Remembered as well as applied, because Launch sets the fill again for each new runtime.
    // Without the field, an "ads fill off" given before start would be lost.
    adsFill_ = w[2] == "on";
    Ads::Simulator::SetFill(adsFill_);
    return true;
}

// ---- scenes and time ------------------------------------------------------------------------------------

bool Driver::StartCommand(const std::vector<std::string>&) {
    if (app_) return Fail("the game is already running");
    Launch();
    app_->runtime().LoadScene(Scenes::Start);
    Frame();
    return true;
}

bool Driver::SceneCommand(const std::vector<std::string>& w) {
    // The names of the scenes are known only to a runtime, so the launch comes before the name can
    // be checked.
    if (!app_) Launch();
    if (!app_->runtime().IsRegistered(w[1])) return Fail("no scene named " + w[1]);
    app_->runtime().LoadScene(w[1]);
    // A running scene is replaced at the end of a frame; the new one then gets its first frame.
    if (app_->runtime().immediateLoadPending()) Frame();
    Frame();
    return true;
}

bool Driver::Current(const std::vector<std::string>&) {
    out_ << app_->runtime().activeSceneName() << "\n";
    return true;
}

bool Driver::Until(const std::vector<std::string>& w) {
    if (w[1] != "scene") return BadUsage();
    double max;
    if (!Seconds(w[3], kMaxSeconds, max)) return false;
    int64_t limit = FrameCount(max);
    // The name is tested before each frame, so a scene that is already active costs no time. With
    // MAX 2 the limit is 120 frames, and a scene reached on the 120th still counts, because the
    // name is compared before the limit.
    for (int64_t i = 0; app_->runtime().activeSceneName() != w[2]; ++i) {
        if (i >= limit) return Fail("scene " + w[2] + " not reached within " + w[3] + " s");
        Frame();
    }
    return true;
}

bool Driver::Step(const std::vector<std::string>& w) {
    double seconds;
    if (!Seconds(w[1], kMaxSeconds, seconds)) return false;
    Frames(FrameCount(seconds));
    return true;
}

bool Driver::Focus(const std::vector<std::string>& w) {
    if (w[1] != "lost" && w[1] != "gained") return BadUsage();
    app_->runtime().SendFocus(w[1] == "gained");
    Frame();
    return true;
}

bool Driver::Quit(const std::vector<std::string>&) {
    // No frame runs after the hooks. Setting ended_ makes RunLine reject any further command.
    app_->runtime().SendQuit();
    ended_ = true;
    return true;
}

bool Driver::LogCommand(const std::vector<std::string>&) {
    for (auto& line : Logs::Take()) out_ << line << "\n";
    return true;
}

bool Driver::Timescale(const std::vector<std::string>&) {
    out_ << FloatText(Time::timeScale()) << "\n";
    return true;
}

bool Driver::Objects(const std::vector<std::string>& w) {
    // A small negative such as -0.04 formats as "-0.0"; it is printed as "0.0" so that a value
    // hovering around zero does not change its text from run to run.
    auto tenths = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
        return std::string(std::strcmp(buffer, "-0.0") == 0 ? "0.0" : buffer);
    };
    for (GameObject* object : app_->runtime().FindGameObjectsWithTag(w[1])) {
        Vec3 p = object->position();
        out_ << object->name << "\t" << tenths(p.x) << "\t" << tenths(p.z);
        // An object with both components shows the Healthscript's figure. One with neither has
        // just three columns, so a reader must not expect a fourth.
        if (Healthscript* health = object->Get<Healthscript>())
            out_ << "\t" << tenths(health->currentHealth);
        else if (GateScript* holder = object->Get<GateScript>())
            out_ << "\t" << tenths(holder->currentGateHealth);
        out_ << "\n";
    }
    return true;
}

// ---- input ----------------------------------------------------------------------------------------------

bool Driver::Press(const std::vector<std::string>& w) {
    int64_t nth = 0;
    // Without N, nth stays 0, which is what tells Ui::Press that no particular match was asked
    // for; an explicit 0 is therefore an error. The upper bound keeps the cast to int exact.
    if (w.size() == 3 && (!ParseInt(w[2], nth) || nth < 1 || nth > INT32_MAX))
        return Fail("not a match number from 1 to 2147483647: " + w[2]);
    PressResult result = Ui::Press(w[1], static_cast<int>(nth));
    if (result.ok())
        out_ << "pressed " << result.label << "\n";
    else
        out_ << "refused: " << w[1] << " " << Ui::ToString(result.status) << "\n";
    // A refused press spends its frame too, unlike a refused tap, which returns with no time
    // passed.
    Frame();
    return true;
}

bool Driver::Tap(const std::vector<std::string>& w) {
    GameObject* target = app_->runtime().FindByName(w[1]);
    // The point is looked up only for an active object, so an empty point has two causes that the
    // checks below separate: a missing or inactive object is "unknown", an active one with no
    // point to tap is "offscreen".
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
    // The tap takes three frames: one for the press, one held and one for the release. The release
    // uses the point found at the start, even if the object has moved in the meantime.
    Input::QueuePointerDown(*point);
    Frame();
    Frame();  // held one frame
    Input::QueuePointerUp(*point);
    Frame();
    out_ << "tapped " << w[1] << "\n";
    return true;
}

bool Driver::Drag(const std::vector<std::string>& w) {
    double c[4];
    // The four numbers are w[1] to w[4]. The limit of 1e7 either way keeps them in the range where
    // a float still holds every whole number.
    for (int i = 0; i < 4; ++i)
        if (!ParseDouble(w[static_cast<size_t>(1 + i)], c[i]) || std::abs(c[i]) > 1e7) return BadUsage();
    Vec2 from{static_cast<float>(c[0]), static_cast<float>(c[1])};
    Vec2 to{static_cast<float>(c[2]), static_cast<float>(c[3])};
    Input::QueuePointerDown(from);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        // Moves in equal tenths: from x = 100 to x = 300, the third move is at 100 + 200 × 0.3 =
        // 160 and the tenth at the end point. With the frames for down and up, a drag takes 12.
        Input::QueuePointerMove(from + (to - from) * (i / 10.f));
        Frame();
    }
    Input::QueuePointerUp(to);
    Frame();
    return true;
}

// `key KEY` and `hold KEY SECONDS`.
bool Driver::Key(const std::vector<std::string>& w) {
    // The default for plain key, which FrameCount turns into exactly one frame. Only hold brings a
    // third word that replaces it.
    double seconds = 1.0 / 60;
    if (w.size() == 3 && !Seconds(w[2], kMaxSeconds, seconds)) return false;
    auto key = Input::ParseKey(w[1]);
    if (!key) return Fail("unknown key " + w[1]);
    Input::QueueKeyDown(*key);
    // At least one frame runs, so that even "hold KEY 0" gives the game a frame with the key down.
    // The release is queued after these frames, and none follows it within this command.
    Frames(std::max<int64_t>(1, FrameCount(seconds)));
    Input::QueueKeyUp(*key);
    return true;
}

// ---- what a player sees and hears -----------------------------------------------------------------------

bool Driver::Texts(const std::vector<std::string>&) {
    for (Text* t : Ui::VisibleTexts())
        if (!t->text.empty()) out_ << OneLine(t->text) << "\n";
    return true;
}

bool Driver::Buttons(const std::vector<std::string>&) {
    for (Button* b : Ui::VisibleButtons())
        out_ << b->label() << "\t" << (b->responsive() ? "responsive" : "unresponsive") << "\n";
    return true;
}

bool Driver::Sounds(const std::vector<std::string>&) {
    for (auto& played : Audio::TakePlayed()) out_ << played.clip << "\t" << FloatText(played.volume) << "\n";
    return true;
}

// `ads watch`, `ads skip` and `ads close`.
bool Driver::AdsShown(const std::vector<std::string>& w) {
    const std::string& sub = w[1];
    // The last case stands for "close" without a test, since the table routes only watch, skip and
    // close here. A new row with this handler would need its own branch.
    bool done = sub == "watch"  ? Ads::Simulator::WatchToEnd()
                : sub == "skip" ? Ads::Simulator::CloseEarly()
                                : Ads::Simulator::CloseInterstitial();
    // Nothing to act on is an ordinary answer, as with a refused press: the script goes on, and
    // the frame below still runs.
    if (!done)
        out_ << "refused: ads " << sub << " no " << (sub == "close" ? "interstitial" : "rewarded ad")
             << " shown\n";
    Frame();
    return true;
}

bool Driver::AdsRequests(const std::vector<std::string>&) {
    for (auto& r : Ads::Simulator::TakeRequests())
        out_ << Ads::KindName(r.kind) << "\tnpa=" << r.npa << "\tdevice=" << r.device << "\n";
    return true;
}
