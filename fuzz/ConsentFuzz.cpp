// The consent service's region answer, as any text the service might send: a record always comes out
// (the default when the text is not the expected object), never a crash or an exception.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Log.h"
#include "services/GDPRInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Logs::SetEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GDPRInfo info = GDPRInfo::CreateFromJSON(text);
    // Unreadable or odd answers ask the player: consent counts as required unless the answer says no.
    if (!info.isApplicable() && text.find("false") == std::string_view::npos) std::abort();
    Logs::Take();
    return 0;
}
