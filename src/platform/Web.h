#pragma once
// Opening external web pages (the store's review page, the maker's site, the community chat).
//
// Only http:// and https:// addresses open: the scheme in any letter case, a host present, and no
// whitespace or control characters anywhere. Anything else is refused with one log line. An accepted
// address goes to the system opener (xdg-open) as one argument through posix_spawnp, never through a
// shell, or to the opener a front end installed (the browser build opens a tab).
//
// Headless mode, the default until a front end turns it off, opens nothing. Every accepted address is
// recorded either way, for tests and the scripted driver.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Web {

// Opens url if it is an allowed address. False when it was refused or the opener could not start.
bool Open(std::string_view url);
// Whether url passes the rules above (nothing logged, nothing opened).
bool IsAllowed(std::string_view url);

void SetHeadless(bool headless);
bool headless();
// Replaces the system opener outside headless mode (empty: back to xdg-open). Returns whether the
// page could be handed on.
void SetOpener(std::function<bool(const std::string& url)> opener);

// Accepted addresses, oldest first: all of them, or those since the last TakeOpened.
const std::vector<std::string>& Opened();
std::vector<std::string> TakeOpened();

}  // namespace Web
