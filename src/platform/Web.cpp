/*
 * Decides whether a web address may be opened and passes accepted ones on: to nothing in headless
 * mode, else to an installed callback, else to a spawned xdg-open on Unix builds. Open checks the
 * address with IsAllowed, records it, and only then picks where it goes. The mode, the callback
 * and the record are globals used without a lock, so calls belong on one thread.
 */
#include "platform/Web.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
extern char** environ;
#define MERLON_WEB_SPAWN 1
#endif

namespace {

bool gHeadless = true;
std::function<bool(const std::string&)> gOpener;
std::vector<std::string> gOpened;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The address as a log can show it: control bytes written as \xNN.
std::string Printable(std::string_view url) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : url) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool SpawnSystemOpener(const std::string& url) {
#ifdef MERLON_WEB_SPAWN
    // The address is one argv element of xdg-open; no shell ever sees it, and since it starts with
    // "http" it cannot pass for an option.
    char program[] = "xdg-open";
    std::string argument = url;
    // The argument list must end in a null pointer and takes writable strings, hence the local
    // copies of both.
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, so rc itself goes to
    // strerror.
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log("could not start xdg-open: ", std::strerror(rc));
        return false;
    }
    // Reap the opener when it exits so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#else
    Log("no web opener on this platform for ", url);
    return false;
#endif
}

}  // namespace

namespace Web {

bool IsAllowed(std::string_view url) {
    for (const char ch : url) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte == 0x7f || ch == '\\') return false;
    }
    size_t start = 0;
    if (StartsWithNoCase(url, "https://"))
        start = 8;
    else if (StartsWithNoCase(url, "http://"))
        start = 7;
    else
        return false;

    // authority = [userinfo@]host[:port], up to the path, query or fragment.
    std::string_view authority = url.substr(start);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
        const size_t close = authority.find(']');
        // A bracket that never closes, or "[]" with nothing inside, names no host.
        if (close == std::string_view::npos || close == 1) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) port = rest.substr(1);
    } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    for (const char ch : port)
        if (ch < '0' || ch > '9') return false;
    return true;
}

bool Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log("web address refused: \"", Printable(url), "\"");
        return false;
    }
    std::string address(url);
    // Recorded before the mode and the opener are looked at, so an address whose opener then fails
    // is still listed.
    gOpened.push_back(address);
    if (gHeadless) return true;
    if (gOpener) return gOpener(address);
    return SpawnSystemOpener(address);
}

void SetHeadless(bool headless) { gHeadless = headless; }
bool headless() { return gHeadless; }
void SetOpener(std::function<bool(const std::string&)> opener) { gOpener = std::move(opener); }

const std::vector<std::string>& Opened() { return gOpened; }
std::vector<std::string> TakeOpened() {
    // The swap hands the list over without copying and leaves gOpened empty for the next round.
    std::vector<std::string> out;
    out.swap(gOpened);
    return out;
}

}  // namespace Web
