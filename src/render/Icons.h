#pragma once
// The game's icons, drawn from shapes as the interface draws its panels (no picture files, nothing to
// download): one for each resource, each soldier kind (blue for the player, "enemy:" before the name for
// the red of the other side), the skeleton, each monster, the chest. A sprite "icon:NAME" draws one.
#include <string_view>
#include <vector>

#include "platform/Ui.h"

namespace render {

class UiBatch;

// Resources by the game's store keys and what a player calls them: "Coins", "Wood", "Food", "Gems",
// "UpgradeMaterials" (metal), "Silver", "experience", "SkillPoints", "ChestCount" (the chest).
// Soldiers by their kinds ("infantry", ... "king", "ram", "skeleton"), monsters by their ids
// ("brownMammoth", ...).
bool HasIcon(std::string_view name);
std::vector<std::string_view> IconNames();

// Draws the icon fitted into `box` (square, centred), at `alpha`. Unknown names draw nothing and
// return false.
bool DrawIcon(UiBatch& batch, std::string_view name, const ScreenRect& box, float alpha = 1);

}  // namespace render
