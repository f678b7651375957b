// Opening web pages: which addresses pass, what headless mode records, and that the system opener
// gets the address as one untouched argument. Also the JSON reader the consent answer goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "platform/Web.h"

namespace {

// `Web` keeps its mode, opener and list of opened addresses in static state, so they are emptied
// or put back around each test.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
        Web::TakeOpened();
    }
    void TearDown() override {
        Web::SetHeadless(true);
        // One test installs an opener that captures a local by reference, so it must not stay
        // installed after that test returns.
        Web::SetOpener(nullptr);
        Web::TakeOpened();
    }
};

TEST_F(WebTest, HttpAndHttpsAddressesAreAcceptedAndRecorded) {
    // Covers a scheme in any letter case, a user name, a port, a bracketed IPv6 host and a query
    // right after the host. The recorded addresses must equal this list, so nothing is normalised.
    const std::vector<std::string> good = {
        "https://example.com",
        "http://example.com/",
        "HTTPS://Example.COM/Path?q=1&r=two#frag",
        "Http://discord.gg/abc123",
        "https://play.example.com/store/apps/details?id=com.maker.merlon",
        "https://user@host.example:8443/x",
        "http://[::1]:8080/",
        "https://host?query",
    };
    for (const auto& url : good) {
        EXPECT_TRUE(Web::IsAllowed(url)) << url;
        EXPECT_TRUE(Web::Open(url)) << url;
    }
    EXPECT_EQ(Web::Opened(), good);
    EXPECT_EQ(Web::TakeOpened(), good);
    EXPECT_TRUE(Web::Opened().empty());
    EXPECT_TRUE(Logs::Take().empty());
}

TEST_F(WebTest, OtherAddressesAreRefusedWithALogLine) {
    // An array of `std::string`, because the last entry contains a zero byte: 14 characters up to
    // the slash, the zero and the `a` make 16. Several others fail for an empty host or a port
    // that is not a number.
    const std::string bad[] = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/file",
        "https://x.com/a b",
        "https://x.com/\ta",
        "https://x.com/\nhttps://y.com",
        "https://x.com/\x7f",
        " https://x.com",
        "https://x.com ",
        "https://",
        "https:///path",
        "https://user@/path",
        "https://:443/",
        "https://x.com:44a3/",
        "http:/x.com",
        "httpx://x.com",
        "data:text/html,hi",
        "x.com",
        "-https://x.com",
        "https://x.com\\@evil.com",
        "http://[::1/",
        std::string("https://x.com/\0a", 16),
    };
    for (const auto& url : bad) {
        EXPECT_FALSE(Web::IsAllowed(url)) << url;
        EXPECT_FALSE(Web::Open(url)) << url;
        const auto lines = Logs::Take();
        // Both calls refused the address but only one line is there, so IsAllowed checks silently
        // and Open does the logging.
        ASSERT_EQ(lines.size(), 1u) << url;
        EXPECT_EQ(lines[0].rfind("web address refused: ", 0), 0u) << lines[0];
    }
    EXPECT_TRUE(Web::Opened().empty());
    // Control characters never reach the log raw.
    Web::Open("https://x.com/\nforged line");
    EXPECT_EQ(Logs::Take(),
              std::vector<std::string>{"web address refused: \"https://x.com/\\x0aforged line\""});
}

TEST_F(WebTest, AnInstalledOpenerGetsTheAddressOutsideHeadlessMode) {
    std::vector<std::string> handed;
    Web::SetOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    Web::Open("https://a.example/");  // headless: recorded only
    EXPECT_TRUE(handed.empty());
    Web::SetHeadless(false);
    EXPECT_FALSE(Web::headless());
    EXPECT_TRUE(Web::Open("https://b.example/"));
    EXPECT_FALSE(Web::Open("ftp://c.example/"));
    EXPECT_EQ(handed, std::vector<std::string>{"https://b.example/"});
    // Opening is recorded in both modes, headless or not. The refused address is missing here and
    // never reached the opener.
    EXPECT_EQ(Web::TakeOpened(), (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
}

TEST_F(WebTest, SystemOpenerReceivesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first on PATH writes its arguments, one per line, to a file.
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("merlon-web-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args", marker = dir / "pwned";
    {
        std::ofstream script(dir / "xdg-open");
        // Writes to a temporary name and renames it at the end, so `out` does not exist until it
        // is complete. The wait below only looks for its existence.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
               << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied before `setenv`, which may invalidate the pointer that `getenv` returned. The old
    // path also stays in the new one because the script needs `mv`.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // If a shell saw this text, it would run the `touch` and create `marker`. `${IFS}` stands
    // where a space would be, since an address with a space is refused.
    const std::string url = "https://x.example/a?b=$(touch${IFS}" + marker.string() + ")&c='d';e`f`|g";
    Web::SetHeadless(false);
    const bool opened = Web::Open(url);
    const auto lines = Logs::Take();
    EXPECT_TRUE(opened) << (lines.empty() ? "" : lines[0]);
    // Open may return before the script has finished, so this waits for its output, up to 500 x 10
    // ms = 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", savedPath.c_str(), 1);

    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The script prints one line per argument, so exactly one line shows that the address was
    // neither split nor changed.
    EXPECT_EQ(text.str(), url + "\n");
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(dir);
}

TEST(JsonTest, ReadsTheConsentRegionAnswer) {
    const auto answer = nlohmann::json::parse(R"({"is_request_in_eea_or_unknown": true})");
    ASSERT_TRUE(answer.contains("is_request_in_eea_or_unknown"));
    EXPECT_TRUE(answer["is_request_in_eea_or_unknown"].get<bool>());
    // The `false` turns off exceptions, so bad text gives a discarded value that the caller has to
    // check for.
    EXPECT_TRUE(nlohmann::json::parse("{not json", nullptr, false).is_discarded());
}

}  // namespace
