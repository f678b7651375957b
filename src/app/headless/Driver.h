#pragma once
// merlon-drive: runs the real game from a script, one command per line, and prints exact, stable
// answers (end-to-end tests read them). The commands are the table of Driver::Commands() in Driver.cpp;
// Usage() prints it.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "platform/InputRecord.h"

class Driver {
public:
    struct Options {
        std::string store;          // empty: a fresh temporary file
        std::string recordInput{};  // where the run's recording is written (FinishRecording); empty: none
        uint64_t seed = 1;
        std::string clock = "2026-01-01 12:00:00";  // local time, in a UTC+0 zone
        int screenWidth = 1920, screenHeight = 1080;
    };
    // Registers every scene of the game into a fresh runtime; the default is the whole game.
    using SceneSetup = std::function<void(Runtime&)>;

    Driver(Options options, std::ostream& out, std::ostream& err, SceneSetup setup = {});
    ~Driver();

    // Runs a whole script; returns the process exit code (0, or 1 after an error line).
    int Run(std::istream& script);
    // One line; false after an error (already reported on err).
    bool RunLine(const std::string& line);
    bool ended() const { return ended_; }
    // The store could not be opened (reported on err): every run and line fails.
    bool storeFailed() const { return storeFailed_; }
    // Closes and removes the store when it is this run's temporary one (a run about to end like a kill).
    void DiscardTemporaryStore();
    Headless* app() { return app_.get(); }

    // Writes the recording of this run, when one was asked for; false after an error line on err.
    bool FinishRecording();
    // Plays a recording back on this driver's (fresh) store from the recorded start, frame by frame,
    // then prints "replayed N frames" and the store as `store dump` does. afterFrame runs after each
    // frame (a window draws it). Returns the exit code: 1 when the game parted from the recording.
    int Replay(const InputRecord::Recording& recording,
               const std::function<void(double dt)>& afterFrame = {});

    // One command of the script language (see Commands()).
    struct Command {
        const char* name;      // the one or two words that start its line: "step", "store set"
        const char* args;      // its arguments as the usage shows them: "KEY int|float|string VALUE"
        int minArgs, maxArgs;  // how many words may follow the name
        bool beforeStart;      // allowed before the game runs
        const char* does;      // what it does and answers, one line of the usage
        bool (Driver::*run)(const std::vector<std::string>& words);
    };
    static const std::vector<Command>& Commands();
    // Every command with its arguments and what it does, one per line.
    static std::string Usage();
    static std::string Synopsis(const Command& command);

    // The longest step, hold or wait a script may ask for: a day of game time. A longer absence is
    // `clock advance`, which runs no frames.
    static constexpr double kMaxSeconds = 86400;

    // Splits a line into words: whitespace separated, JSON-quoted strings kept whole (with their
    // quotes), a '#' at the start or after whitespace outside quotes starting a comment.
    static std::vector<std::string> Words(const std::string& line, std::string* error);

private:
    bool Fail(const std::string& message);
    bool Launch();
    void Frame();
    void Frames(int64_t count);
    bool BadUsage();
    bool Seconds(const std::string& word, double max, double& out);
    static int64_t FrameCount(double seconds);

    // The commands' handlers, one per row of the table (a few rows share one).
    using Line = std::vector<std::string>;
    bool StoreSet(const Line& w);
    bool StoreGet(const Line& w);
    bool StoreDump(const Line& w);
    bool StoreClear(const Line& w);
    bool ClockSet(const Line& w);
    bool ClockAdvance(const Line& w);
    bool ConsentCommand(const Line& w);
    bool AdsFill(const Line& w);
    bool StartCommand(const Line& w);
    bool SceneCommand(const Line& w);
    bool Current(const Line& w);
    bool Until(const Line& w);
    bool Step(const Line& w);
    bool Focus(const Line& w);
    bool Quit(const Line& w);
    bool LogCommand(const Line& w);
    bool Timescale(const Line& w);
    bool Objects(const Line& w);
    bool Press(const Line& w);
    bool Tap(const Line& w);
    bool Drag(const Line& w);
    bool Key(const Line& w);
    bool Texts(const Line& w);
    bool Buttons(const Line& w);
    bool Sounds(const Line& w);
    bool AdsShown(const Line& w);
    bool AdsRequests(const Line& w);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    SceneSetup setup_;
    std::unique_ptr<Headless> app_;
    std::string tempDir_;
    int lineNumber_ = 0;
    const Command* command_ = nullptr;  // the one running
    bool adsFill_ = true;
    bool ended_ = false;
    bool storeFailed_ = false;
};
