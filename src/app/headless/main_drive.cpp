// merlon-drive [--store PATH] [--seed N] [--clock "YYYY-MM-DD HH:MM:SS"] [--screen WxH]
//              [--record-input FILE] [SCRIPT]
// merlon-drive --replay FILE
// merlon-drive --bot POLICY [--days N] [--minutes M] [--seed N] [--store PATH]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/headless/Bot.h"
#include "app/headless/Driver.h"

namespace {
// Turns the command line into one of three runs of the game: a recording played back, a bot
// playing by a policy, or a script read from a file or standard input. Options are all parsed
// before any run begins, and a bad one ends the process with the usage on stderr. Replay and
// script runs each build a Driver and take their exit code from it. If the game has not ended by
// then, they remove the temporary store, flush and leave through _Exit, so no destructors run.
constexpr const char* kSynopsis =
    "usage: merlon-drive [--store PATH] [--seed N] [--clock \"YYYY-MM-DD HH:MM:SS\"] [--screen WxH] "
    "[--record-input FILE] [SCRIPT]\n"
    "       merlon-drive --replay FILE   (plays a recording on a fresh store; prints the store at its end)\n"
    "       merlon-drive --bot POLICY [--days N] [--minutes M] [--seed N] [--store PATH]\n";

// Returns 2, which keeps a bad command line apart from the 1 that Driver::Run gives for a script
// that failed.
int Usage() {
    std::cerr << kSynopsis << "(--help lists the script commands)\n";
    return 2;
}

int Help() {
    std::cout << kSynopsis << "Runs SCRIPT (or standard input) against the game, one command a line.\n"
              << Driver::Usage()
              << "--bot plays a new save as a player would, for N game days (default 14), and prints what\n"
                 "it saw one event a line (see src/app/headless/Bot.h); --minutes sets each sitting's "
                 "length. Policies: "
              << Bot::Policies() << ".\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    Driver::Options options;
    std::string scriptPath, replayPath;
    std::string botPolicy;
    double botDays = 14, botMinutes = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. It yields null
        // when the option is the last argument, which callers must check before using the result.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--store") {
            const char* v = value();
            if (!v) return Usage();
            options.store = v;
        } else if (arg == "--seed") {
            const char* v = value();
            if (!v) return Usage();
            char* end = nullptr;
            options.seed = std::strtoull(v, &end, 10);
            // strtoull leaves end at the first character it did not convert, so "12" passes and
            // "12x" is refused because end points at the x.
            if (!end || *end) return Usage();
        } else if (arg == "--clock") {
            const char* v = value();
            if (!v) return Usage();
            options.clock = v;
        } else if (arg == "--screen") {
            const char* v = value();
            int w = 0, h = 0;
            // Both numbers must convert and be positive: "1280x720" gives w = 1280 and h = 720,
            // while "1280" converts only one and is refused.
            if (!v || std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return Usage();
            options.screenWidth = w;
            options.screenHeight = h;
        } else if (arg == "--record-input") {
            const char* v = value();
            if (!v) return Usage();
            options.recordInput = v;
        } else if (arg == "--replay") {
            const char* v = value();
            if (!v) return Usage();
            replayPath = v;
        } else if (arg == "--bot") {
            const char* v = value();
            if (!v) return Usage();
            botPolicy = v;
        } else if (arg == "--days") {
            const char* v = value();
            char* end = nullptr;
            // The null test comes first, so strtod never sees a missing value. The comma then
            // stores the number before its end is checked: "1.5" is kept, "7d" prints the usage.
            if (!v || (botDays = std::strtod(v, &end), !end || *end)) return Usage();
        } else if (arg == "--minutes") {
            const char* v = value();
            char* end = nullptr;
            if (!v || (botMinutes = std::strtod(v, &end), !end || *end)) return Usage();
        } else if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage();
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return Usage();
        }
    }
    if (!replayPath.empty()) {
        // A replay starts from the save it recorded, never from (and never over) a player's own.
        if (!options.store.empty() || !scriptPath.empty() || !options.recordInput.empty()) {
            std::cerr << "merlon-drive: --replay takes no store, script or recording of its own\n";
            return 2;
        }
        InputRecord::Recording recording;
        std::string error;
        if (!InputRecord::Read(replayPath, recording, &error)) {
            std::cerr << "merlon-drive: cannot replay " << error << "\n";
            return 2;
        }
        int code;
        {
            Driver driver(options, std::cout, std::cerr);
            code = driver.Replay(recording);
            std::cout.flush();
            if (!driver.ended()) {
                driver.DiscardTemporaryStore();
                std::fflush(nullptr);
                // _Exit neither runs destructors nor flushes streams, so the store removal and
                // both flushes have to come before it.
                std::_Exit(code);
            }
        }
        return code;
    }
    if (!botPolicy.empty()) {
        if (!scriptPath.empty()) return Usage();
        Bot::Options bot{botPolicy, options.seed, botDays, options.store, botMinutes};
        return Bot::Run(bot, std::cout, std::cerr);
    }
    // Declared outside the block so that the code outlives the driver, which is destroyed before
    // the return when the game has ended.
    int code;
    {
        Driver driver(options, std::cout, std::cerr);
        if (scriptPath.empty() || scriptPath == "-") {
            code = driver.Run(std::cin);
        } else {
            std::ifstream file(scriptPath);
            if (!file) {
                std::cerr << "error: cannot read script " << scriptPath << "\n";
                return 2;
            }
            code = driver.Run(file);
        }
        // FinishRecording is called first in the condition, so a recording is written even after a
        // failed script. Its failure only turns a 0 into 1.
        if (!driver.FinishRecording() && code == 0) code = 1;
        std::cout.flush();
        std::cerr.flush();
        if (!driver.ended()) {
            // A script that ends without "quit" ends like a kill: no quit, focus or removal hooks run.
            // Only a temporary store of this run is cleared away.
            driver.DiscardTemporaryStore();
            std::fflush(nullptr);
            std::_Exit(code);
        }
    }
    return code;
}
