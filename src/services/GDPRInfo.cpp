/*
 * Parses the region answer without exceptions and overwrites the record's default only when the
 * field is a real boolean.
 */
#include "services/GDPRInfo.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

GDPRInfo GDPRInfo::CreateFromJSON(std::string_view text) {
    GDPRInfo info;
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) {
        Log("consent: the region answer is not a JSON object, so consent counts as required");
        return info;
    }
    auto field = json.find("is_request_in_eea_or_unknown");
    // The string "false" or the number 0 fails this test too, so consent still counts as required.
    if (field == json.end() || !field->is_boolean()) {
        Log("consent: the region answer has no boolean \"is_request_in_eea_or_unknown\", so consent counts "
            "as required");
        return info;
    }
    info.is_request_in_eea_or_unknown = field->get<bool>();
    return info;
}
