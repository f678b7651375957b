// The scripted driver's reader, fed any script: every line is answered or refused with one line, the
// run goes on or stops there, never a crash. Lines run against the real game, so the lines that run
// frames (step, hold, until) have their time cut (a second each, four in all) to keep each input quick;
// what is read from it is the same.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "app/headless/Driver.h"
#include "platform/Log.h"

namespace {

// The word that says how long a line runs frames for, if it is one of those lines.
int TimeWord(const std::vector<std::string>& w) {
    if (w.size() == 2 && w[0] == "step") return 1;
    if (w.size() == 3 && w[0] == "hold") return 2;
    if (w.size() == 4 && w[0] == "until") return 3;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Logs::SetEcho(false), true);
    (void)quiet;
    if (size > 4096) return -1;  // a script of a few dozen lines says all a longer one would
    std::string script(reinterpret_cast<const char*>(data), size);
    // Each script on a fresh store, in memory where there is such a folder (the store syncs its file).
    static const std::filesystem::path dir = [] {
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/merlon-fuzz-drive-XXXXXX"
                                                                        : "/tmp/merlon-fuzz-drive-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        static std::string kept = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(kept, ignored);
        });
        return std::filesystem::path(made);
    }();
    for (auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    Driver::Options options;
    options.store = (dir / "save.db").string();
    std::ostringstream out, err;
    {
        Driver driver(options, out, err);
        std::istringstream lines(script);
        std::string line;
        int count = 0;
        double budget = 4;
        while (std::getline(lines, line) && ++count <= 40) {
            std::string error;
            auto words = Driver::Words(line, &error);
            if (int at = TimeWord(words); at >= 0) {
                char* end = nullptr;
                double seconds = std::strtod(words[size_t(at)].c_str(), &end);
                if (end && *end == 0 && seconds > 0) {
                    // At most a second a line and four in all: a battle's frames under the sanitizers
                    // and the coverage marks take a good part of a second each game second.
                    double allowed = std::min({seconds, 1.0, budget});
                    budget -= allowed;
                    std::string cut;
                    for (size_t i = 0; i < words.size(); ++i)
                        cut += (i ? " " : "") + (int(i) == at ? std::to_string(allowed) : words[i]);
                    line = cut;
                }
            }
            if (!driver.RunLine(line)) break;
            if (driver.ended()) break;
        }
    }
    // Every refusal is one line.
    std::string said = err.str();
    if (!said.empty() && said.find('\n') != said.size() - 1) std::abort();
    Logs::Take();
    return 0;
}
