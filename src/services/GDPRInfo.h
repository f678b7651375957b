#pragma once
// The consent service's region answer: whether the player is where consent to personalised ads is
// required (or where that cannot be told).
#include <string_view>

class GDPRInfo {
public:
    // A new record assumes consent is required: asking once too often is better than never asking.
    bool is_request_in_eea_or_unknown = true;

    // Reads {"is_request_in_eea_or_unknown": true|false}. Text that is not such a JSON object logs one
    // line and gives the record's default.
    static GDPRInfo CreateFromJSON(std::string_view text);
    bool isApplicable() const { return is_request_in_eea_or_unknown; }
};
