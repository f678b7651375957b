#pragma once
// Diagnostic lines to the platform log. Game code writes exact lines; tests and the driver read them.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Logs {
// Writes one line: kept for Take() and echoed to stderr when echo is on.
void Write(std::string_view line);
// Every line written since the last Take(), oldest first.
std::vector<std::string> Take();
// Whether lines also go to stderr (on by default; the driver and tests turn it off).
void SetEcho(bool echo);
}  // namespace Logs

// Log("chosen resource: ", kind) writes the pieces as one line.
template <class... Args>
void Log(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    Logs::Write(out.str());
}
