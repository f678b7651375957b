#pragma once
// Recording a game as it is played, and playing it back.
//
// A recording holds what the game cannot work out for itself: the random seed, the clock, the screen,
// the simulated consent and ad providers' settings and the store as they were at the start, then every
// frame's time step and everything that came from outside between two frames, in order: pointer, key,
// focus and quit events, scene loads and presses from the driver, the clock's jumps, the screen's size,
// the ad and consent providers' answers, and store writes from the driver. Anything that happens inside
// a frame is the game's own doing and is played again, so it is not kept.
//
// Every 60 frames, and at the end, the recording notes a hash of the whole store; a replay checks each
// one, so a game that parts from its recording is caught at the second it parts, not only at the end.
//
// The file is text, one entry a line, the first line "merlon-input 1". A replay reads the whole file
// first and refuses a damaged one with a line saying where.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/SaveStore.h"

namespace InputRecord {

inline constexpr int kFormat = 1;
// A store hash every this many frames.
inline constexpr int64_t kHashEvery = 60;
// A recording file past this size is refused: an hour of uneven window frames is about 6 MB.
inline constexpr size_t kMaxFileBytes = 256u << 20;

// What the game started from.
struct Start {
    uint64_t seed = 1;
    Clock::TestState clock;
    int screenWidth = 1920, screenHeight = 1080;
    std::optional<ConsentState> consent;  // nothing: the player is asked
    bool adsFill = true;
    std::vector<SaveStore::Entry> save;
};

// A 64-bit hash of the whole store: every key, its type and its value.
uint64_t StoreHash();

// ---- recording --------------------------------------------------------------------------------------

// Starts a recording from the state the process is in now (clock, screen, consent, store); the seed is
// the one the front end just gave the random source. A running recording starts again.
void Begin(uint64_t seed, bool adsFill);
bool recording();
// The recording so far as the file's text, closed with its end line (the recording goes on).
std::string Text();
// Writes Text() to path through a temporary file beside it; false with a reason.
bool Write(const std::string& path, std::string* error);
// Writes text (a recording taken earlier) the same way.
bool WriteText(const std::string& path, const std::string& text, std::string* error);
// Runs `then` once the frame under way has ended (at once between frames): a recording taken inside a
// frame (a report's press) would hold half a frame, so it is taken after it, whole.
void AfterFrame(std::function<void()> then);
// Stops recording and forgets it.
void Stop();
int64_t framesRecorded();

// Hooks of the front ends and services. Each does nothing unless a recording runs, and nothing inside
// a frame (what a frame does, the replay does again).
void NoteFrameStart(double dt);
void NoteFrameEnd();
void NotePointer(char what, Vec2 position, PointerKind kind);  // what: 'd' down, 'm' move, 'u' up
void NotePointerLeave();
void NoteMiddle(bool down);
void NoteScroll(float steps);
void NoteKey(Key key, bool down);
void NoteFocus(bool focused);
void NoteQuit();
void NoteScene(std::string_view name);
void NotePress(std::string_view label, int nth);
void NoteScreen(int width, int height);
void NoteConsent(std::optional<ConsentState> state);
void NoteAdsFill(bool fill);
void NoteAd(std::string_view what);  // "watch", "skip", "close"
void NoteStoreSet(std::string_view key, const SaveStore::Value& value);
void NoteStoreClear();

// ---- replaying --------------------------------------------------------------------------------------

struct Entry {
    enum Kind {
        Frames,      // count frames of the current step
        Step,        // the step from here on: seconds
        FrameClock,  // the next frame's clock is clock (it jumped), rather than one step on
        SetClock,    // the clock jumps now
        Hash,        // the store's hash after count frames
        End,         // the recording's end: count frames, hash
        Pointer,     // what ('d', 'm', 'u'), position, pointerKind
        Leave,
        Middle,    // flag
        Scroll,    // amount
        KeyEvent,  // key, flag (down)
        Focus,     // flag
        Quit,
        Scene,     // text
        Press,     // text, count (nth)
        Screen,    // width, height
        Consent,   // consent
        AdsFill,   // flag
        Ad,        // text
        StoreSet,  // text (key), value
        StoreClear,
    } kind;
    int64_t count = 0;
    uint64_t hash = 0;
    double seconds = 0;
    Clock::TestState clock;
    char what = 0;
    Vec2 position{};
    PointerKind pointerKind = PointerKind::Touch;
    bool flag = false;
    float amount = 0;
    Key key = Key::W;
    std::string text;
    int width = 0, height = 0;
    std::optional<ConsentState> consent;
    SaveStore::Value value;
};

struct Recording {
    Start start;
    std::vector<Entry> entries;
    int64_t frames = 0;  // in all
};

// Reads a recording; false with a line saying what is wrong (and on which line).
bool Parse(std::string_view text, Recording& out, std::string* error);
bool Read(const std::string& path, Recording& out, std::string* error);

// Plays a recording's entries: everything between two frames is applied as it came, the clock is set
// for the frame, and the frame's step is handed back for the front end to run.
class Replayer {
public:
    explicit Replayer(const Recording& recording) : recording_(recording) {}

    struct Next {
        enum { Frame, End, Parted } what;
        double dt = 0;
        std::string message;  // Parted: where and how
    };
    // Applies what comes before the next frame and returns it, the end, or where the game parted.
    Next Advance();
    int64_t frame() const { return frame_; }

private:
    bool CheckHash(int64_t frames, uint64_t hash, std::string& message) const;
    const Recording& recording_;
    size_t next_ = 0;
    int64_t left_ = 0;  // frames still to run of the current Frames entry
    double dt_ = 1.0 / 60;
    std::optional<Clock::TestState> frameClock_;
    int64_t frame_ = 0;  // frames run so far
};

}  // namespace InputRecord
