/*
 * Records input and other outside changes as lines of text, and plays such text back frame by
 * frame. Begin captures the starting state, the Note functions append entries, NoteFrameStart and
 * NoteFrameEnd count the frames between them, and Text joins start, entries and a closing store
 * hash. Parse checks that text strictly and turns it into a Recording, whose entries
 * Replayer::Advance feeds to Input, Clock, Ads and the store until the next frame is due. The
 * recorder lives in one shared gRec, and store hashes along the way show where a replay stops
 * matching.
 */
#include "platform/InputRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Ads.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace InputRecord {

namespace {

// clock, width, height and dt mirror what a replay would hold at this point of the text. A line is
// written only when the real value differs from its mirror, so a mirror has to change together
// with the line that reports it.
struct Recorder {
    bool on = false;
    Start start;
    std::string body;  // the entries so far, one a line
    int64_t frames = 0;
    // Parse accepts no negative step, so -1 matches no valid one and the first frame writes its
    // step line.
    double dt = -1;          // the step the last Step line set
    int64_t run = 0;         // frames of that step not yet written
    Clock::TestState clock;  // the clock as the replay will have it
    int width = 0, height = 0;
};
Recorder gRec;
// Kept apart from gRec, so Begin and Stop do not drop calls that still wait for the frame to end.
std::vector<std::function<void()>> gAfterFrame;

// %.17g reads back as the same double, %.9g as the same float.
std::string Exact(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}
std::string Exact(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

// The four words come in the order ClockWords reads them.
std::string ClockText(const Clock::TestState& c) {
    return std::to_string(c.on ? 1 : 0) + " " + std::to_string(c.utcTicks) + " " + std::to_string(c.parts) +
           " " + std::to_string(c.offset);
}

// ConsentFrom reads these words back, so both must change together. No value becomes "ask", which
// stays distinct from "unknown".
const char* ConsentWord(std::optional<ConsentState> c) {
    if (!c) return "ask";
    switch (*c) {
        case ConsentState::Unknown:
            return "unknown";
        case ConsentState::Personalized:
            return "personalized";
        case ConsentState::Non_Personalized:
            return "non_personalized";
    }
    return "unknown";
}

// A store value as JSON: [type, value]; a float as its exact decimal text, so infinities and NaN
// survive too.
nlohmann::json ValueJson(const SaveStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return nlohmann::json::array({"int", *i});
    if (auto* f = std::get_if<float>(&v)) return nlohmann::json::array({"float", Exact(*f)});
    return nlohmann::json::array({"string", std::get<std::string>(v)});
}

// True while recording with no frame running. What game code does inside a frame is produced again
// when the replay runs that frame, so writing it down too would apply it twice.
bool Between() { return gRec.on && !(Runtime::Exists() && Runtime::Get().inFrame()); }

// Equal frames in a row are stored as one count: 120 frames become "f 120". A run of zero writes
// nothing, which matters because Parse refuses "f 0".
void FlushRun() {
    if (gRec.run == 0) return;
    gRec.body += "f " + std::to_string(gRec.run) + "\n";
    gRec.run = 0;
}

// Flushing first keeps the order: the new entry lands behind the frames that ran before it.
void Line(const std::string& line) {
    FlushRun();
    gRec.body += line;
    gRec.body += '\n';
}

// The clock and the screen as the replay would have them by now; a change is written before the entry
// that follows it, since that entry (a focus regained after an absence) may read them.
void Settle() {
    Clock::TestState now = Clock::SaveTestState();
    if (now != gRec.clock) {
        Line("clock " + ClockText(now));
        gRec.clock = now;
    }
    if (Screen::width() != gRec.width || Screen::height() != gRec.height) {
        gRec.width = Screen::width();
        gRec.height = Screen::height();
        Line("screen " + std::to_string(gRec.width) + " " + std::to_string(gRec.height));
    }
}

// Settle comes before the entry, so a replay has the right clock and screen size when it carries
// the entry out.
void Event(const std::string& line) {
    if (!Between()) return;
    Settle();
    Line(line);
}

// FNV-1a: xor in a byte, then multiply, wrapping at 64 bits. Passing the previous result as h
// chains several pieces into one hash.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Pads to 16 digits, so 255 becomes 00000000000000ff; Parse refuses a hash word of another length.
std::string Hex(uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

}  // namespace

// Hashes key, type and value of each entry in the order Dump returns them. The type byte is the
// variant's index, so reordering the alternatives of SaveStore::Value would make existing
// recordings fail their hash checks.
uint64_t StoreHash() {
    uint64_t h = 14695981039346656037ull;
    for (const auto& e : SaveStore::Dump()) {
        // The zero marks where the key ends; without it the key's last bytes could pass for the
        // start of what follows.
        h = Fnv(h, e.key.data(), e.key.size() + 1);  // with its terminating zero
        const unsigned char type = static_cast<unsigned char>(e.value.index());
        h = Fnv(h, &type, 1);
        if (auto* i = std::get_if<int32_t>(&e.value)) {
            h = Fnv(h, i, sizeof *i);
        } else if (auto* f = std::get_if<float>(&e.value)) {
            // Hashes the float's bit pattern, so even 0.0 and -0.0 count as different.
            uint32_t bits;
            std::memcpy(&bits, f, sizeof bits);
            h = Fnv(h, &bits, sizeof bits);
        } else {
            const std::string& s = std::get<std::string>(e.value);
            h = Fnv(h, s.data(), s.size() + 1);
        }
    }
    return h;
}

// ---- recording --------------------------------------------------------------------------------------

void Begin(uint64_t seed, bool adsFill) {
    // Starting over drops a recording in progress, with its entries and frame count.
    gRec = Recorder{};
    gRec.on = true;
    gRec.start.seed = seed;
    gRec.start.clock = Clock::SaveTestState();
    gRec.start.screenWidth = Screen::width();
    gRec.start.screenHeight = Screen::height();
    gRec.start.consent = Consent::scriptedAnswer();
    gRec.start.adsFill = adsFill;
    gRec.start.save = SaveStore::Dump();
    // The mirrors start at the values the start lines carry, so nothing is written until one of
    // them changes.
    gRec.clock = gRec.start.clock;
    gRec.width = gRec.start.screenWidth;
    gRec.height = gRec.start.screenHeight;
}

bool recording() { return gRec.on; }
int64_t framesRecorded() { return gRec.frames; }
// Discards the entries as well, so Text or Write has to come first.
void Stop() { gRec = Recorder{}; }

// Call this between frames. During a frame NoteFrameStart has counted it in run but NoteFrameEnd
// has not yet counted it in frames, and Parse refuses an end line whose count differs from the sum
// of the "f" lines.
std::string Text() {
    if (!gRec.on) return {};
    const Start& s = gRec.start;
    nlohmann::json save = nlohmann::json::array();
    for (const auto& e : s.save) {
        nlohmann::json item = ValueJson(e.value);
        // Puts the key in front of type and value, as in ["gold","int",5], the triple TripleFrom
        // expects.
        item.insert(item.begin(), e.key);
        save.push_back(item);
    }
    std::string text = "merlon-input " + std::to_string(kFormat) + "\n";
    text += "seed " + std::to_string(s.seed) + "\n";
    text += "start-clock " + ClockText(s.clock) + "\n";
    text += "start-screen " + std::to_string(s.screenWidth) + " " + std::to_string(s.screenHeight) + "\n";
    text += std::string("start-consent ") + ConsentWord(s.consent) + "\n";
    text += std::string("start-ads ") + (s.adsFill ? "1" : "0") + "\n";
    // Bytes that are not UTF-8 (a damaged save) are kept as they are rather than refused.
    text += "start-save " + save.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    text += gRec.body;
    // The open run is added to the copy only; gRec keeps it, so recording can go on after this
    // call.
    if (gRec.run) text += "f " + std::to_string(gRec.run) + "\n";
    text += "end " + std::to_string(gRec.frames) + " " + Hex(StoreHash()) + "\n";
    return text;
}

bool Write(const std::string& path, std::string* error) { return WriteText(path, Text(), error); }

// Writes to a ".part" name beside the target and renames it at the end, so a failed write leaves
// an earlier recording at path as it was.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes out the buffered text now, so that a full disk shows in the stream's state before
        // the rename. The enclosing block then closes the stream.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temporary + ": " + std::strerror(errno);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        if (error) *error = "cannot write " + path + ": " + ec.message();
        // Reuses ec, which is fine because its message was copied above.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// Expects the clock to have moved by dt already: it compares the present clock with the mirror
// advanced by dt.
void NoteFrameStart(double dt) {
    if (!gRec.on) return;
    // A clock that moved by anything but this step (a stall longer than a frame may take, a jump
    // between frames) is written down; the usual frame costs nothing.
    Clock::TestState now = Clock::SaveTestState();
    // Settle also sets the clock mirror to the present clock. If the step moves the clock, the
    // next comparison then differs and writes a frame-clock line, so the replay restores this
    // reading instead of advancing beyond it.
    if (Screen::width() != gRec.width || Screen::height() != gRec.height) Settle();
    if (now != Clock::Advanced(gRec.clock, dt)) Line("frame-clock " + ClockText(now));
    gRec.clock = now;
    if (dt != gRec.dt) {
        Line("step " + Exact(dt));
        gRec.dt = dt;
    }
    // Counted after the lines above, since Line flushes the run and this frame must follow its own
    // step. Three frames of 0.5 and one of 0.25 give "step 0.5", "f 3", "step 0.25", "f 1".
    ++gRec.run;
}

void NoteFrameEnd() {
    if (gRec.on) {
        ++gRec.frames;
        // Line flushes the run first, so the "f" lines before the hash add up to exactly this
        // count, as Parse demands.
        if (gRec.frames % kHashEvery == 0)
            Line("hash " + std::to_string(gRec.frames) + " " + Hex(StoreHash()));
    }
    // The list is taken out before the calls run, so a call that adds another one cannot disturb
    // the loop; the new one waits for the next frame end. This happens whether or not a recording
    // is on.
    auto waiting = std::move(gAfterFrame);
    gAfterFrame.clear();
    for (auto& then : waiting) then();
}

// Runs the call at once when no frame is running; otherwise NoteFrameEnd runs the stored calls in
// the order they came.
void AfterFrame(std::function<void()> then) {
    if (Runtime::Exists() && Runtime::Get().inFrame())
        gAfterFrame.push_back(std::move(then));
    else
        then();
}

// The letter becomes the first word of the line: 'd' at (12.5, 40) by touch gives "d 12.5 40 t".
void NotePointer(char what, Vec2 p, PointerKind kind) {
    Event(std::string(1, what) + " " + Exact(p.x) + " " + Exact(p.y) +
          (kind == PointerKind::Mouse ? " m" : " t"));
}
void NotePointerLeave() { Event("leave"); }
void NoteMiddle(bool down) { Event(down ? "middle 1" : "middle 0"); }
void NoteScroll(float steps) { Event("scroll " + Exact(steps)); }
// JSON quoting escapes line breaks and quotes, so any name stays on one line. The replace handler
// writes U+FFFD for invalid UTF-8, where the default one would throw.
std::string RecordQuoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
void NoteKey(Key key, bool down) { Event((down ? "kd " : "ku ") + std::string(Input::KeyName(key))); }
void NoteFocus(bool focused) { Event(focused ? "focus 1" : "focus 0"); }
void NoteQuit() { Event("quit"); }
// A name that is not UTF-8 matches no scene or control, so its replaced bytes are refused alike on replay.
void NoteScene(std::string_view name) { Event("scene " + RecordQuoted(name)); }
// The number goes before the label, because the label may contain spaces and Parse takes
// everything behind the number as JSON.
void NotePress(std::string_view label, int nth) {
    Event("press " + std::to_string(nth) + " " + RecordQuoted(label));
}
// The arguments are not used: Settle reads the size from Screen and writes a line only if it
// differs from the mirror.
void NoteScreen(int, int) {
    if (Between()) Settle();
}
void NoteConsent(std::optional<ConsentState> state) { Event(std::string("consent ") + ConsentWord(state)); }
void NoteAdsFill(bool fill) { Event(fill ? "ads-fill 1" : "ads-fill 0"); }
void NoteAd(std::string_view what) { Event("ad " + std::string(what)); }
void NoteStoreSet(std::string_view key, const SaveStore::Value& value) {
    nlohmann::json item = ValueJson(value);
    item.insert(item.begin(), std::string(key));
    Event("set " + item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
void NoteStoreClear() { Event("clear"); }

// ---- reading ----------------------------------------------------------------------------------------

namespace {

// The words are views into line, so they are valid only as long as its text. Runs of spaces count
// as one separator.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Copies the word because strtoll needs a terminating zero. errno catches overflow and *end
// catches trailing characters, so "12x" fails; out keeps its value on failure.
bool Int(std::string_view w, int64_t& out, int64_t min = INT64_MIN, int64_t max = INT64_MAX) {
    std::string s(w);
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

bool Unsigned(std::string_view w, uint64_t& out, int base = 10) {
    std::string s(w);
    // strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so signs are
    // refused first.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, base);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Lets infinity and NaN through and may change out even when it fails, so callers check the range
// themselves.
bool Double(std::string_view w, double& out) {
    std::string s(w);
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !*end;
}

bool Float(std::string_view w, float& out) {
    std::string s(w);
    if (s.empty()) return false;
    char* end = nullptr;
    // strtof rounds once, straight to float, so a value written by Exact comes back as the same
    // float.
    out = std::strtof(s.c_str(), &end);
    return !*end;
}

// at is the index of the first clock word, and the four clock words must end the line. The offset
// is limited to 32 bits because the field it is cast to is that wide.
bool ClockWords(const std::vector<std::string_view>& w, size_t at, Clock::TestState& out) {
    int64_t on, ticks, parts, offset;
    if (w.size() != at + 4 || !Int(w[at], on, 0, 1) || !Int(w[at + 1], ticks) || !Int(w[at + 2], parts) ||
        !Int(w[at + 3], offset, INT32_MIN, INT32_MAX))
        return false;
    out = {on == 1, ticks, parts, static_cast<int32_t>(offset)};
    // Only a state the clock could be in: RestoreTestState refuses the others.
    Clock::TestState saved = Clock::SaveTestState();
    bool ok = Clock::RestoreTestState(out);
    // Puts the real clock back, so that reading a recording does not move it.
    Clock::RestoreTestState(saved);
    return ok;
}

bool ConsentFrom(std::string_view w, std::optional<ConsentState>& out) {
    if (w == "ask")
        out = std::nullopt;
    else if (w == "unknown")
        out = ConsentState::Unknown;
    else if (w == "personalized")
        out = ConsentState::Personalized;
    else if (w == "non_personalized")
        out = ConsentState::Non_Personalized;
    else
        return false;
    return true;
}

// The tag decides the type: an int must fit 32 bits, and a float must come as a string, as
// ValueJson wrote it. out is set only on success.
bool ValueFrom(const nlohmann::json& type, const nlohmann::json& value, SaveStore::Value& out) {
    if (!type.is_string()) return false;
    const std::string& t = type.get_ref<const std::string&>();
    if (t == "int" && value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int32_t>(v);
    } else if (t == "float" && value.is_string()) {
        float f;
        if (!Float(value.get_ref<const std::string&>(), f)) return false;
        out = f;
    } else if (t == "string" && value.is_string()) {
        out = value.get<std::string>();
    } else {
        return false;
    }
    return true;
}

// A [key, type, value] triple.
bool TripleFrom(const nlohmann::json& j, std::string& key, SaveStore::Value& value) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_string()) return false;
    key = j[0].get<std::string>();
    return ValueFrom(j[1], j[2], value);
}

// Turns the parser's exception into false, so malformed JSON is reported like other malformed
// entries.
bool Json(std::string_view text, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The rest of the line after its first word.
std::string_view Rest(std::string_view line, std::string_view first) {
    // Parse applies this twice to a press line: from press 0 "OK" the first call leaves 0 "OK" and
    // the second leaves "OK".
    std::string_view rest = line.substr(first.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest;
}

}  // namespace

// Clears out first and fills it line by line, so after a false result it may hold part of a
// recording and should not be used.
bool Parse(std::string_view text, Recording& out, std::string* error) {
    out = Recording{};
    size_t lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read at that moment.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    if (text.size() > kMaxFileBytes) {
        if (error) *error = "longer than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    bool ended = false;
    // One flag for each start line, from the format line at 0 to start-save at 6.
    bool header[7] = {};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) return fail("cut short (no line break at the end)");
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        auto w = Split(line);
        if (w.empty()) return fail("empty line");
        if (ended) return fail("entries after the end line");
        std::string_view head = w[0];
        if (lineNumber == 1) {
            int64_t version;
            if (head != "merlon-input" || w.size() != 2 || !Int(w[1], version, 0))
                return fail("not a recording of this game (it starts \"merlon-input 1\")");
            // Tested on the first line, before others are read, so a newer format gets this
            // message rather than an unknown entry further down.
            if (version > kFormat)
                return fail("recorded by a newer version of the game (format " + std::to_string(version) +
                            "; this one reads " + std::to_string(kFormat) + ")");
            if (version < 1) return fail("unknown format " + std::to_string(version));
            header[0] = true;
            continue;
        }
        Start& s = out.start;
        Entry e{};
        // Each branch sets bad. A good start line continues with the next line; entries fall
        // through to the shared checks and the push at the bottom.
        bool bad = false;
        if (head == "seed") {
            bad = w.size() != 2 || !Unsigned(w[1], s.seed);
            header[1] = true;
            if (!bad) continue;
        } else if (head == "start-clock") {
            bad = !ClockWords(w, 1, s.clock);
            header[2] = true;
            if (!bad) continue;
        } else if (head == "start-screen") {
            int64_t width, height;
            bad = w.size() != 3 || !Int(w[1], width, 1, 100000) || !Int(w[2], height, 1, 100000);
            if (!bad) {
                s.screenWidth = static_cast<int>(width);
                s.screenHeight = static_cast<int>(height);
                header[3] = true;
                continue;
            }
        } else if (head == "start-consent") {
            bad = w.size() != 2 || !ConsentFrom(w[1], s.consent);
            header[4] = true;
            if (!bad) continue;
        } else if (head == "start-ads") {
            bad = w.size() != 2 || (w[1] != "0" && w[1] != "1");
            s.adsFill = w.size() == 2 && w[1] == "1";
            header[5] = true;
            if (!bad) continue;
        } else if (head == "start-save") {
            nlohmann::json j;
            // Parses the rest of the line rather than its words, since strings in the JSON may
            // contain spaces.
            bad = !Json(Rest(line, head), j) || !j.is_array();
            if (!bad)
                for (const auto& item : j) {
                    SaveStore::Entry entry;
                    if (!TripleFrom(item, entry.key, entry.value)) {
                        bad = true;
                        break;
                    }
                    s.save.push_back(std::move(entry));
                }
            header[6] = true;
            if (!bad) continue;
        } else if (head == "f") {
            e.kind = Entry::Frames;
            bad = w.size() != 2 || !Int(w[1], e.count, 1, INT32_MAX);
            // The running total that hash and end lines are checked against.
            out.frames += e.count;
        } else if (head == "step") {
            e.kind = Entry::Step;
            // Written as !(seconds >= 0) so that NaN, for which the comparison is false, is
            // refused too; the upper bound refuses infinity.
            bad = w.size() != 2 || !Double(w[1], e.seconds) || !(e.seconds >= 0) || e.seconds > 86400;
        } else if (head == "frame-clock" || head == "clock") {
            e.kind = head == "clock" ? Entry::SetClock : Entry::FrameClock;
            bad = !ClockWords(w, 1, e.clock);
        } else if (head == "hash" || head == "end") {
            e.kind = head == "hash" ? Entry::Hash : Entry::End;
            bad = w.size() != 3 || !Int(w[1], e.count, 0) || w[2].size() != 16 || !Unsigned(w[2], e.hash, 16);
            // After "f 100" and "f 20" a hash must say 120; another count means that frames were
            // lost or added.
            if (!bad && e.count != out.frames)
                return fail("a hash after frame " + std::to_string(e.count) + " where the recording has " +
                            std::to_string(out.frames));
            ended = head == "end";
        } else if (head == "d" || head == "m" || head == "u") {
            e.kind = Entry::Pointer;
            e.what = head[0];
            bad = w.size() != 4 || !Float(w[1], e.position.x) || !Float(w[2], e.position.y) ||
                  (w[3] != "t" && w[3] != "m");
            e.pointerKind = w.size() == 4 && w[3] == "m" ? PointerKind::Mouse : PointerKind::Touch;
        } else if (head == "leave" || head == "quit" || head == "clear") {
            e.kind = head == "leave" ? Entry::Leave : head == "quit" ? Entry::Quit : Entry::StoreClear;
            bad = w.size() != 1;
        } else if (head == "middle" || head == "focus" || head == "ads-fill") {
            e.kind = head == "middle" ? Entry::Middle : head == "focus" ? Entry::Focus : Entry::AdsFill;
            bad = w.size() != 2 || (w[1] != "0" && w[1] != "1");
            e.flag = w.size() == 2 && w[1] == "1";
        } else if (head == "scroll") {
            e.kind = Entry::Scroll;
            bad = w.size() != 2 || !Float(w[1], e.amount) || !std::isfinite(e.amount);
        } else if (head == "kd" || head == "ku") {
            e.kind = Entry::KeyEvent;
            e.flag = head == "kd";
            auto key = w.size() == 2 ? Input::ParseKey(w[1]) : std::nullopt;
            bad = !key;
            if (key) e.key = *key;
        } else if (head == "scene") {
            e.kind = Entry::Scene;
            nlohmann::json j;
            bad = !Json(Rest(line, head), j) || !j.is_string();
            if (!bad) e.text = j.get<std::string>();
        } else if (head == "press") {
            e.kind = Entry::Press;
            nlohmann::json j;
            bad = w.size() < 3 || !Int(w[1], e.count, 0, INT32_MAX) ||
                  !Json(Rest(Rest(line, head), w[1]), j) || !j.is_string();
            if (!bad) e.text = j.get<std::string>();
        } else if (head == "screen") {
            e.kind = Entry::Screen;
            int64_t width, height;
            bad = w.size() != 3 || !Int(w[1], width, 1, 100000) || !Int(w[2], height, 1, 100000);
            // width and height may never have been set when the line is bad, so they are not read
            // in that case.
            e.width = static_cast<int>(bad ? 0 : width);
            e.height = static_cast<int>(bad ? 0 : height);
        } else if (head == "consent") {
            e.kind = Entry::Consent;
            bad = w.size() != 2 || !ConsentFrom(w[1], e.consent);
        } else if (head == "ad") {
            e.kind = Entry::Ad;
            bad = w.size() != 2 || (w[1] != "watch" && w[1] != "skip" && w[1] != "close");
            if (!bad) e.text = std::string(w[1]);
        } else if (head == "set") {
            e.kind = Entry::StoreSet;
            nlohmann::json j;
            // For a store entry text carries the key.
            bad = !Json(Rest(line, head), j) || !TripleFrom(j, e.text, e.value);
        } else {
            return fail("unknown entry \"" + std::string(head.substr(0, 40)) + "\"");
        }
        if (bad) return fail("malformed " + std::string(head) + " entry");
        if (lineNumber <= 7) return fail("the start (seed, clock, screen, consent, ads, save) is incomplete");
        out.entries.push_back(std::move(e));
    }
    if (lineNumber == 0) {
        if (error) *error = "empty";
        return false;
    }
    for (bool h : header)
        if (!h) return fail("the start (seed, clock, screen, consent, ads, save) is incomplete");
    if (!ended) return fail("cut short (no end line)");
    return true;
}

bool Read(const std::string& path, Recording& out, std::string* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        if (error) *error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxFileBytes) {
        if (error) *error = path + ": longer than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it passes the next check and Parse
    // reports it as empty.
    text << in.rdbuf();
    if (!in && !in.eof()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string why;
    if (!Parse(text.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// ---- replaying --------------------------------------------------------------------------------------

bool Replayer::CheckHash(int64_t frames, uint64_t hash, std::string& message) const {
    uint64_t now = StoreHash();
    if (now == hash) return true;
    message = "the replay parted from the recording by frame " + std::to_string(frames) + " (store hash " +
              Hex(now) + ", recorded " + Hex(hash) + ")";
    return false;
}

// Carries out entries until an "f" entry makes frames due, then hands out one frame per call.
// After "f 3" this call and the next two return a frame without reading further entries. The
// caller runs each frame with the step returned.
Replayer::Next Replayer::Advance() {
    while (left_ == 0) {
        // Once the entries are used up, further calls keep returning End.
        if (next_ >= recording_.entries.size()) return {Next::End, 0, {}};
        const Entry& e = recording_.entries[next_++];
        std::string message;
        switch (e.kind) {
            case Entry::Frames:
                left_ = e.count;
                break;
            case Entry::Step:
                // Stays in force for the frames that follow, until another step entry.
                dt_ = e.seconds;
                break;
            case Entry::FrameClock:
                // Held back until the next frame is handed out, where it takes the place of the
                // normal advance.
                frameClock_ = e.clock;
                break;
            case Entry::SetClock:
                // Applied at once, unlike a frame clock, because the entries behind it may read
                // the clock.
                Clock::RestoreTestState(e.clock);
                break;
            case Entry::Hash:
                if (!CheckHash(e.count, e.hash, message)) return {Next::Parted, 0, message};
                break;
            case Entry::End:
                if (!CheckHash(e.count, e.hash, message)) return {Next::Parted, 0, message};
                return {Next::End, 0, {}};
            case Entry::Pointer:
                // Uses the same queue functions as live input, so Input splits the edges over
                // frames as it did while recording.
                if (e.what == 'd') Input::QueuePointerDown(e.position, e.pointerKind);
                if (e.what == 'm') Input::QueuePointerMove(e.position, e.pointerKind);
                if (e.what == 'u') Input::QueuePointerUp(e.position, e.pointerKind);
                break;
            case Entry::Leave:
                Input::QueuePointerLeave();
                break;
            case Entry::Middle:
                Input::QueueMiddleButton(e.flag);
                break;
            case Entry::Scroll:
                Input::QueueScroll(e.amount);
                break;
            case Entry::KeyEvent:
                if (e.flag)
                    Input::QueueKeyDown(e.key);
                else
                    Input::QueueKeyUp(e.key);
                break;
            case Entry::Focus:
                Runtime::Get().SendFocus(e.flag);
                break;
            case Entry::Quit:
                Runtime::Get().SendQuit();
                break;
            case Entry::Scene:
                Runtime::Get().LoadScene(e.text);
                break;
            case Entry::Press:
                Ui::Press(e.text, static_cast<int>(e.count));
                break;
            case Entry::Screen:
                Screen::SetSize(e.width, e.height);
                break;
            case Entry::Consent:
                Consent::SetScriptedAnswer(e.consent);
                break;
            case Entry::AdsFill:
                Ads::Simulator::SetFill(e.flag);
                break;
            case Entry::Ad:
                if (e.text == "watch") Ads::Simulator::WatchToEnd();
                if (e.text == "skip") Ads::Simulator::CloseEarly();
                if (e.text == "close") Ads::Simulator::CloseInterstitial();
                break;
            case Entry::StoreSet:
                if (auto* i = std::get_if<int32_t>(&e.value))
                    SaveStore::SetInt(e.text, *i);
                else if (auto* f = std::get_if<float>(&e.value))
                    SaveStore::SetFloat(e.text, *f);
                else
                    SaveStore::SetString(e.text, std::get<std::string>(e.value));
                break;
            case Entry::StoreClear:
                SaveStore::DeleteAll();
                break;
        }
    }
    --left_;
    // The counterpart of NoteFrameStart: a written frame clock holds for one frame and is then
    // cleared, and the other frames move the clock by the step.
    if (frameClock_) {
        Clock::RestoreTestState(*frameClock_);
        frameClock_.reset();
    } else {
        Clock::Advance(dt_);
    }
    ++frame_;
    return {Next::Frame, dt_, {}};
}

}  // namespace InputRecord
