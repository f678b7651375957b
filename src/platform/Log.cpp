#include "platform/Log.h"

#include <cstdio>

namespace {
std::vector<std::string>& Pending() {
    static std::vector<std::string> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

namespace Logs {
void Write(std::string_view line) {
    // A long session must not grow without bound when nobody reads the log.
    constexpr size_t kMaxKept = 10000;
    auto& lines = Pending();
    if (lines.size() >= kMaxKept) lines.erase(lines.begin(), lines.begin() + kMaxKept / 2);
    lines.emplace_back(line);
    if (Echo()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Pending());
    return out;
}

void SetEcho(bool echo) { Echo() = echo; }
}  // namespace Logs
