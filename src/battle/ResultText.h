#pragma once
// The result panels' figures: a payout reads "+" and the amount.
#include <string>

inline std::string Plus(int value) {
    std::string out = "+";  // by appends: GCC 12 warns falsely on the addition
    return out.append(std::to_string(value));
}
