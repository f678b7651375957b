#pragma once
// merlon-drive: runs the real game from a script, one command per line, and prints exact, stable
// answers (end-to-end tests read them). The command set is listed in Driver.cpp above Run().
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/Headless.h"

class Driver {
public:
    struct Options {
        std::string store;  // empty: a fresh temporary file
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

    // Splits a line into words: whitespace separated, JSON-quoted strings kept whole (with their
    // quotes), a '#' at the start or after whitespace outside quotes starting a comment.
    static std::vector<std::string> Words(const std::string& line, std::string* error);

private:
    bool Fail(const std::string& message);
    bool Launch();
    void Frame();
    void Frames(int64_t count);
    bool StoreCommand(const std::vector<std::string>& w);
    bool ClockCommand(const std::vector<std::string>& w);
    bool GameCommand(const std::vector<std::string>& w);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    SceneSetup setup_;
    std::unique_ptr<Headless> app_;
    std::string tempDir_;
    int lineNumber_ = 0;
    bool adsFill_ = true;
    bool ended_ = false;
    bool storeFailed_ = false;
};
