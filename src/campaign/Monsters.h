#pragma once
// The eight monsters of the hunt, in the order of their choice controls: each has its identifier, its
// level key (0 until first beaten), the power line P = a × L + b, and the name its choice logs. Each
// monster opens once the one before it has been beaten.
#include <string_view>

#include "core/Accounts.h"

namespace Monsters {
struct Row {
    const char* id;
    const char* levelKey;
    int a, b;
    const char* logName;
};
inline constexpr int kCount = 8;
inline constexpr Row Table[kCount] = {
    {"brownMammoth", "BrownMammothLevel", 15, 100, "brown mammoth"},
    {"whiteMammoth", "WhiteMammothLevel", 25, 125, "white mammoth"},
    {"greenGolem", "GreenGolemLevel", 35, 160, "green golem"},
    {"greyGolem", "GreyGolemLevel", 45, 205, "grey golem"},
    {"redGolem", "RedGolemLevel", 55, 260, "red golem"},
    {"wolf", "WolfLevel", 65, 325, "wolf"},
    {"bear", "BearLevel", 75, 400, "bear"},
    {"tiger", "TigerLevel", 85, 485, "tiger"},
};
// The row of an identifier, or null.
inline const Row* Find(std::string_view id) {
    for (const Row& row : Table)
        if (id == row.id) return &row;
    return nullptr;
}
// The power of a monster at stored level L (a level below 0, from a store edited by hand, is 0; the
// figure saturates rather than wrap).
inline int Power(const Row& row, int level) {
    return Accounts::PerLevel(row.a, level < 0 ? 0 : level, row.b);
}
}  // namespace Monsters
