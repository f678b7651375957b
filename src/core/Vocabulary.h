#pragma once
// Names shared by every room of the game: resource keys, soldier kinds, tags and scene names.
//
// A store key that more than one file reads or writes is named here, with a line on who writes it, and
// code passes the name, never the key spelt out: keys are how scenes talk to each other, and a typo in
// one would break that without a word (StoreKeysTest reads the source tree for spelt-out keys). A key
// that one file alone uses may be a named constant of that file.

#include <string>

namespace Keys {
// Resource accounts.
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Wood = "Wood";
inline constexpr const char* Food = "Food";
inline constexpr const char* Gems = "Gems";
inline constexpr const char* UpgradeMaterials = "UpgradeMaterials";  // shown as metal
inline constexpr const char* Silver = "Silver";
inline constexpr const char* ChestCount = "ChestCount";
inline constexpr const char* BlacksmithUpgradeDust = "BlacksmithUpgradeDust";
inline constexpr const char* SkillPoints = "SkillPoints";

// Progress read across rooms.
inline constexpr const char* StandardStatsHaveBeenSet = "StandardStatsHaveBeenSet";
inline constexpr const char* Level = "Level";
inline constexpr const char* HeroLevel = "HeroLevel";
inline constexpr const char* HeroLevelExp = "HeroLevelExp";
inline constexpr const char* Kills = "Kills";
inline constexpr const char* TutorialProgress = "tutorialProgress";
inline constexpr const char* TutorialBuildingSelected = "tutorialBuildingSelected";
inline constexpr const char* FightSceneTutorialProgress = "fightSceneTutorialProgress";
inline constexpr const char* DateQuit = "dateQuit";
inline constexpr const char* AdCounter = "AdCounter";
inline constexpr const char* AdsEnabled = "AdsEnabled";
inline constexpr const char* AdsStatusIsSet = "AdsStatusIsSet";

// Sound settings of the pause menu, applied by the front end at start.
inline constexpr const char* SettingsMasterVolume = "settingsMasterVolume";  // float 0..1, absent: 1
inline constexpr const char* SettingsMuted = "settingsMuted";                // int 0 or 1, absent: 0

// The city's session clock counts the minutes towards the next rewarded video for gems; the city
// clears it when the video has paid.
inline constexpr const char* MinutesUntilNextWatchAd = "minutesUntilNextWatchAd";
// When the market's free chest was last taken, a wall-clock text: the session writes it, the market
// reads it to decide whether the next one is ready.
inline constexpr const char* FreeChestCollected = "freeChestCollected";

// The day's goals of the mission screen. The counters are fed through DailyCounters by the room where
// each event happens; the collected flags are set by the mission screen when it pays; DailyCounters
// clears both on a new day.
inline constexpr const char* DailyAdsWatched = "_DailyAdsWatched";
inline constexpr const char* DailyKills = "_DailyKills";
inline constexpr const char* DailyMonstersHunted = "_DailyMonstersHunted";
inline constexpr const char* DailyBlacksmithUpgrades = "_DailyBlacksmithUpgrades";
inline constexpr const char* DailyTimePlayed = "_DailyTimePlayed";  // minutes of real time, a float
inline constexpr const char* DailyAdsRewardCollected = "_DailyAdsRewardCollected";
inline constexpr const char* DailyKillsRewardCollected = "_DailyKillsRewardCollected";
inline constexpr const char* DailyMonstersHuntedRewardCollected = "_DailyMonstersHuntedRewardCollected";
inline constexpr const char* DailyBlacksmithUpgradesRewardCollected =
    "_DailyBlacksmithUpgradesRewardCollected";
inline constexpr const char* DailyTimeProgress[3] = {"dailyTimeProgress1", "dailyTimeProgress2",
                                                     "dailyTimeProgress3"};  // the timed rewards' flags

// Battles and campaign
// The keep's defences, written by the keep's research and read by the gate defence: the wall, the wall
// archers and the towers with their volley. The keep's "wallLevel" is not the castle's "WallLevel".
inline constexpr const char* WallLevel = "wallLevel";
inline constexpr const char* ArcherLevel = "archerLevel";
inline constexpr const char* TowerLevel = "towerLevel";
// The settlement to invade, written by the campaign map (its panel and the settlement's own control) and
// read by the invasion; the map reads it back to describe the next battle.
inline constexpr const char* SettlementInvaded = "SettlementInvaded";
// The invasion's battle, written by the campaign map before it loads the invasion, which reads them.
inline constexpr const char* EnemyStrength = "EnemyStrength";
inline constexpr const char* SettlementWallTier = "SettlementWallTier";
inline constexpr const char* SettlementEnemyWaves = "SettlementEnemyWaves";
inline constexpr const char* EnemyGateHealth = "EnemyGateHealth";
inline constexpr const char* Defender1 = "Defender1";  // the defenders' two kinds ("infantry", ...)
inline constexpr const char* Defender2 = "Defender2";
inline constexpr const char* ChosenInvasionRewardResource = "ChosenInvasionRewardResource";  // "wood", ...
inline constexpr const char* ChosenResourceAmount = "ChosenResourceAmount";
// Settlement n's conquest, "Settlement" + n + "Conquered": written 1 by the invasion's win (and the
// map's first start for the three it gives), read by the map.
inline constexpr const char* SettlementConqueredPrefix = "Settlement";
inline constexpr const char* SettlementConqueredSuffix = "Conquered";
// The dungeon's best wave, written by the dungeon at a run's end and read by it and the map's panel.
inline constexpr const char* MaxDungeonWave = "MaxDungeonWave";
// The hunt's monster (a row id of campaign/Monsters.h) and its power, written by the hunting ground on
// the map and read by the hunt, its monster and the map.
inline constexpr const char* SelectedMonster = "SelectedMonster";
inline constexpr const char* MonsterPower = "MonsterPower";

// Castle mode
inline constexpr const char* LastChestOpen = "LastChestOpen";  // the castle chest: when it was last taken
inline constexpr const char* TaxAmount = "TaxAmount";        // houses add 3 each; castle, map and raid pay it
inline constexpr const char* CastleWallLevel = "WallLevel";  // the castle wall (not the keep's "wallLevel")
inline constexpr const char* StartingCommandPoints = "StartingCommandPoints";
inline constexpr const char* BonusCommandPointsLevel = "BonusCommandPointsLevel";  // headquarters
inline constexpr const char* CommandPointsRegeneration = "CommandPointsRegeneration";
inline constexpr const char* HeroBonusCP = "HeroBonusCP";  // the castle hero's points, battle and raids
// The castle hero's figures: spent hero points and the raids' items raise them, the hero in the castle's
// fights and raids reads them (battle/CastleHero.h).
inline constexpr const char* KingHealth = "kingHealh";  // spelt so in every save
inline constexpr const char* KingDamage = "kingDamage";
inline constexpr const char* HeroRegen = "HeroRegen";
inline constexpr const char* TurnsTillDungeonReset = "TurnsTillDungeonReset";  // castle waves -1, raids 10
inline constexpr const char* InvasionDifficulty = "InvasionDifficulty";        // the map's raid for the raid
inline constexpr const char* DefendersCount = "DefendersCount";
inline constexpr const char* InvasionCommandPoints = "InvasionCommandPoints";
inline constexpr const char* VillageToBeInvaded = "VillageToBeInvaded";  // 0: the dungeon's raid
// The castle roster's research flags by kind index 1 (footman) to 8 (knight); the buildings, the
// research and both castle battles read them.
inline constexpr const char* CastleResearch[9] = {
    nullptr,
    "ItsFootmanResearched",
    "ItsArcherResearched",
    "ItsSpearmanResearched",
    "ItsHalebardierResearched",
    "ItsCavaleryResearched",
    "ItsHeavyInfantryResearched",
    "ItsTwohandedSwordsmanResearched",
    "ItsKnightResearched",
};
// "Village" + id + "Conquered": written by a won raid, read by the map.
inline std::string VillageConquered(int id) { return "Village" + std::to_string(id) + "Conquered"; }
// Every resource account a panel shows an amount of (metal is "UpgradeMaterials").
inline constexpr const char* Resources[] = {Coins, Wood, Food, Gems, UpgradeMaterials, Silver};
}  // namespace Keys

namespace UnitKinds {
inline constexpr const char* Infantry = "infantry";
inline constexpr const char* Spearman = "spearman";
inline constexpr const char* Archer = "archer";
inline constexpr const char* Cavalry = "cavalry";
inline constexpr const char* Mage = "mage";
inline constexpr const char* King = "king";
inline constexpr const char* Ram = "ram";
inline constexpr const char* CityRoster[] = {Infantry, Spearman, Archer, Cavalry, Mage};
// The castle's roster by kind index, recruits first: what its purchase bar and research name.
inline constexpr const char* CastleRoster[] = {"peasant",       "footman",        "archer",
                                               "spearman",      "halberdier",     "cavalry",
                                               "heavyInfantry", "greatswordsman", "knight"};
}  // namespace UnitKinds

namespace Tags {
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Friendly = "Friendly";
inline constexpr const char* Player = "Player";
inline constexpr const char* Rammable = "Rammable";
inline constexpr const char* RallyPoint = "RallyPoint";
inline constexpr const char* EnemyRallyPoint = "EnemyRallyPoint";
inline constexpr const char* DeadEnemy = "DeadEnemy";
inline constexpr const char* DeadAlly = "DeadAlly";
inline constexpr const char* Waypoint = "Waypoint";
}  // namespace Tags

namespace Scenes {
inline constexpr const char* Start = "Start";  // the start scene: the delayed loader into the city
inline constexpr const char* City = "City";
inline constexpr const char* FightScene = "FightScene";
inline constexpr const char* Campaign = "Campaign";
inline constexpr const char* InvasionScene = "InvasionScene";
inline constexpr const char* DungeonScene = "DungeonScene";
inline constexpr const char* MonsterHuntScene = "MonsterHuntScene";
inline constexpr const char* WorldMap = "WorldMap";
inline constexpr const char* VillageScene = "VillageScene";
inline constexpr const char* CastleScene = "CastleScene";
// Promotional footage: opened only by name, no control of any scene leads to it.
inline constexpr const char* Trailer = "Trailer";
}  // namespace Scenes

// The sound cues' clips, by the name of the sound player's field that holds each. The scenes hand
// these to their sound player and the front ends' sound bank makes one clip for each: one list, so a
// cue can't be renamed on one side and fall silent on the other.
namespace Cues {
inline constexpr const char* Click = "clickButtonAudio";
inline constexpr const char* FinishBuilding = "finishBuildingAudio";
inline constexpr const char* BuyChest = "buyChestAudio";
inline constexpr const char* OpenChest = "openChestAudio";
inline constexpr const char* StartFight = "startFightAudio";
inline constexpr const char* Win = "winAudio";
inline constexpr const char* GateDestroyed = "gateDestroyedAudio";
inline constexpr const char* GateOpen = "gateOpenAudio";
inline constexpr const char* CityAmbiance = "cityAmbianceAudio";
inline constexpr const char* Death = "deathAudio";
inline constexpr const char* All[] = {Click, FinishBuilding, BuyChest, OpenChest,    StartFight,
                                      Win,   GateDestroyed,  GateOpen, CityAmbiance, Death};
}  // namespace Cues

// The "Condition" animation parameter.
namespace Condition {
inline constexpr int Idle = 0;    // also "arrived"; gates: closed
inline constexpr int Moving = 1;  // gates: open
inline constexpr int Attacking = 2;
inline constexpr int Dying = 3;
}  // namespace Condition

// The 14 city buildings: plot index (shared by the camera viewpoints and the building panels), the
// state and level keys, the name a construction is requested by and the name its tap area reports.
// Plots 14 and 15 are carousel positions and panel slots without a building.
namespace Buildings {
struct Row {
    int plot;
    const char* stateKey;
    const char* levelKey;
    const char* construction;
    const char* tapName;
};
inline constexpr int kBuildings = 14;
inline constexpr int kPlots = 16;
inline constexpr Row Table[kBuildings] = {
    {0, "templeState", "templeLevel", "temple", "temple"},
    {1, "mageTowerState", "mageTowerLevel", "mageTower", "mageTower"},
    {2, "blacksmithState", "blacksmithLevel", "blacksmith", "blacksmith"},
    {3, "keepState", "keepLevel", "keep", "keep"},
    {4, "archeryState", "archeryLevel", "archery", "archery"},
    {5, "barracksState", "barracksLevel", "barracks", "barracks"},
    {6, "stablesState", "stablesLevel", "stables", "stables"},
    {7, "workshopState", "workshopLevel", "workshop", "workshop"},
    {8, "farmState", "farmLevel", "farm", "farm"},
    {9, "granaryState", "granaryLevel", "granary", "granary"},
    {10, "houseState", "houseLevel", "housearea", "house"},
    {11, "lumbermillState", "lumbermillLevel", "lumbermill", "lumbermill"},
    {12, "marketState", "marketLevel", "market", "market"},
    {13, "libraryState", "libraryLevel", "library", "library"},
};
// The rows read by name, so no plot number or level key is written out twice.
inline constexpr const Row& Temple = Table[0];
inline constexpr const Row& MageTower = Table[1];
inline constexpr const Row& Blacksmith = Table[2];
inline constexpr const Row& Keep = Table[3];
inline constexpr const Row& Archery = Table[4];
inline constexpr const Row& Barracks = Table[5];
inline constexpr const Row& Stables = Table[6];
inline constexpr const Row& Workshop = Table[7];
inline constexpr const Row& Farm = Table[8];
inline constexpr const Row& Granary = Table[9];
inline constexpr const Row& Houses = Table[10];
inline constexpr const Row& LumberMill = Table[11];
inline constexpr const Row& Market = Table[12];
inline constexpr const Row& Library = Table[13];
// A level key is the construction's building name followed by this ending ("farm" + "Level").
inline constexpr const char* LevelSuffix = "Level";
// Building states (state keys); empty or absent means never built.
inline constexpr const char* Building = "building";
inline constexpr const char* Built = "built";
}  // namespace Buildings

// The city roster's stored keys, by kind in roster order: the research flags of tiers 2 and 3, the
// blacksmith's damage and health levels, and the battle deck's equipped tier.
namespace RosterKeys {
struct Kind {
    const char* unitType;
    const char* tier2;
    const char* tier3;
    const char* damageLevel;
    const char* healthLevel;
    const char* equipped;
};
inline constexpr Kind City[5] = {
    {"infantry", "InfantryTier2", "InfantryTier3", "InfantryDamageUpgradeLevel", "InfantryHealthUpgradeLevel",
     "equippedInfantry"},
    {"spearman", "SpearmanTier2", "SpearmanTier3", "SpearmanDamageUpgradeLevel", "SpearmanHealthUpgradeLevel",
     "equippedSpearman"},
    {"archer", "ArcherTier2", "ArcherTier3", "ArcherDamageUpgradeLevel", "ArcherHealthUpgradeLevel",
     "equippedArcher"},
    {"cavalry", "CavalryTier2", "CavalryTier3", "CavalryDamageUpgradeLevel", "CavalryHealthUpgradeLevel",
     "equippedCavalry"},
    {"mage", "MageTier2", "MageTier3", "MageDamageUpgradeLevel", "MageHealthUpgradeLevel", "equippedMage"},
};
inline constexpr const Kind& Infantry = City[0];
inline constexpr const Kind& Spearman = City[1];
inline constexpr const Kind& Archer = City[2];
inline constexpr const Kind& Cavalry = City[3];
inline constexpr const Kind& Mage = City[4];
}  // namespace RosterKeys
