/*
 * Fills the save with starting values on a first run. Start looks at the flag in the store and,
 * while it reads 0, has SetStandardGameStats write the whole table, whose first row sets that
 * flag. StandardKeys draws on the same table, so the list of keys can't drift from what is
 * written.
 */
#include "core/GameStats.h"

#include <string>
#include <utility>

#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

namespace {

// The first-run table: every key with its starting value, in the order written. Table order matters:
// the flag goes first, so an interrupted first run is never repeated over values the player has
// already earned.
std::vector<std::pair<std::string, int>> StandardTable() {
    // Keys spelt out here must match their names in Vocabulary.h letter for letter: "kingHealh" is
    // Keys::KingHealth, and "WallLevel" is the castle wall, distinct from the keep's "wallLevel".
    std::vector<std::pair<std::string, int>> table = {
        {Keys::StandardStatsHaveBeenSet, 1},
        {"kingHealh", 40},
        {"kingDamage", 6},
        {"HeroExp", 0},
        {Keys::HeroLevel, 1},
        {"RequiredExp", 100},
        {"HeroPoints", 1},
        {"HeroRegen", 2},
        {"BonusCommandPointsLevel", 0},
        {"CommandPointsRegeneration", 10},
        {"StartingCommandPoints", 75},
        {Keys::Silver, 0},
        {Keys::Level, 1},
        {"TaxAmount", 0},
        {"WallLevel", 1},
        {"MaxGateHealth", 100},
        {"WatchtowerLevel", 0},
        {"WallArchersLevel", 1},
    };
    for (int i = 1; i <= 16; ++i) table.push_back({"House" + std::to_string(i) + "Purchased", 0});
    for (const char* key : {"BarracksPurchased", "ArcheryPurchased", "StablePurchased", "BlacksmithPurchased",
                            "LibraryPurchased", "MarketPurchased", "MageTowerPurchased", "WorkshopPurchased",
                            "TemplePurchased"})
        table.push_back({key, 0});
    // The same eight texts as Keys::CastleResearch[1] to [8]; a changed spelling here would start
    // a flag that readers of that array never look at.
    for (const char* key : {"ItsFootmanResearched", "ItsArcherResearched", "ItsSpearmanResearched",
                            "ItsHalebardierResearched", "ItsCavaleryResearched", "ItsHeavyInfantryResearched",
                            "ItsTwohandedSwordsmanResearched", "ItsKnightResearched"})
        table.push_back({key, 0});
    for (auto& row : std::vector<std::pair<std::string, int>>{{"InvasionDifficulty", 0},
                                                              {"DefendersCount", 0},
                                                              {"InvasionCommandPoints", 0},
                                                              {"TurnsTillDungeonReset", 10},
                                                              {"VillageToBeInvaded", 1}})
        table.push_back(std::move(row));
    // Ids run from 1, giving "Village1Conquered" to "Village13Conquered", the form
    // Keys::VillageConquered builds.
    for (int i = 1; i <= 13; ++i) table.push_back({"Village" + std::to_string(i) + "Conquered", 0});
    return table;
}

}  // namespace

void GameStats::Start() {
    // A row added to the table later does not reach a save whose flag is already set.
    if (SaveStore::GetInt(Keys::StandardStatsHaveBeenSet) == 0) SetStandardGameStats();
}

// Doesn't check the flag itself: a direct call writes every row again, putting earned values such
// as the hero's level back to their start.
void GameStats::SetStandardGameStats() {
    for (const auto& [key, value] : StandardTable()) SaveStore::SetInt(key, value);
}

std::vector<std::string> GameStats::StandardKeys() {
    std::vector<std::string> keys;
    for (auto& row : StandardTable()) keys.push_back(std::move(row.first));
    return keys;
}
