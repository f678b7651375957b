#pragma once
// The castle roster's soldiers by kind index (0 peasant … 8 knight), shared by the castle battle and
// the hero's raids so a kind fights the same in both.
#include <vector>

#include "platform/Scene.h"

std::vector<Template> CastleRoster();
