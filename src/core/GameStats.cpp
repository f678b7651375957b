/*
 * Seeds the save store with the starting values of a new game, guarded by one stored flag. Start
 * runs at each creation of the component but calls SetStandardGameStats only while that flag reads
 * 0, so later runs leave the player's progress alone. The values exist only as stored keys; the
 * component itself keeps no state.
 */
#include "core/GameStats.h"

#include <string>

#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

void GameStats::Start() {
    if (SaveStore::GetInt(Keys::StandardStatsHaveBeenSet) == 0) SetStandardGameStats();
}

// The flag is not tested here, so a direct call on an existing save puts hero level, silver,
// purchases and conquered villages back to their starting values.
void GameStats::SetStandardGameStats() {
    // Table order matters: the flag goes first, so an interrupted first run is never repeated over
    // values the player has already earned.
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    // The key's exact spelling is part of the save data: renaming it here would separate this
    // value from the one already stored.
    SaveStore::SetInt("kingHealh", 40);
    SaveStore::SetInt("kingDamage", 6);
    SaveStore::SetInt("HeroExp", 0);
    SaveStore::SetInt(Keys::HeroLevel, 1);
    SaveStore::SetInt("RequiredExp", 100);
    SaveStore::SetInt("HeroPoints", 1);
    SaveStore::SetInt("HeroRegen", 2);
    SaveStore::SetInt("BonusCommandPointsLevel", 0);
    SaveStore::SetInt("CommandPointsRegeneration", 10);
    SaveStore::SetInt("StartingCommandPoints", 75);
    SaveStore::SetInt(Keys::Silver, 0);
    SaveStore::SetInt(Keys::Level, 1);
    SaveStore::SetInt("TaxAmount", 0);
    SaveStore::SetInt("WallLevel", 1);
    SaveStore::SetInt("MaxGateHealth", 100);
    SaveStore::SetInt("WatchtowerLevel", 0);
    SaveStore::SetInt("WallArchersLevel", 1);
    // Numbering starts at 1, giving "House1Purchased" to "House16Purchased"; the villages below
    // follow the same pattern up to 13.
    for (int i = 1; i <= 16; ++i) SaveStore::SetInt("House" + std::to_string(i) + "Purchased", 0);
    for (const char* key : {"BarracksPurchased", "ArcheryPurchased", "StablePurchased", "BlacksmithPurchased",
                            "LibraryPurchased", "MarketPurchased", "MageTowerPurchased", "WorkshopPurchased",
                            "TemplePurchased"})
        SaveStore::SetInt(key, 0);
    for (const char* key : {"ItsFootmanResearched", "ItsArcherResearched", "ItsSpearmanResearched",
                            "ItsHalebardierResearched", "ItsCavaleryResearched", "ItsHeavyInfantryResearched",
                            "ItsTwohandedSwordsmanResearched", "ItsKnightResearched"})
        SaveStore::SetInt(key, 0);
    SaveStore::SetInt("InvasionDifficulty", 0);
    SaveStore::SetInt("DefendersCount", 0);
    SaveStore::SetInt("InvasionCommandPoints", 0);
    SaveStore::SetInt("TurnsTillDungeonReset", 10);
    SaveStore::SetInt("VillageToBeInvaded", 1);
    for (int i = 1; i <= 13; ++i) SaveStore::SetInt("Village" + std::to_string(i) + "Conquered", 0);
}
