/*
 * Shows the conquest progress kept in the save store, opens one settlement's panel at a time and
 * hands the terms of an invasion to the battle scene through store keys. The panel methods work on
 * settlementIndex, which has to be set before OpenSettlementPanel runs. Opening reads the food,
 * decides whether the invade button answers, stores the target and draws its reward; Invade then
 * stores the wall tier, takes the food and loads the scene. The panelOpen flag is shared with
 * other map controls, such as the dungeon's entrance, which stay shut while it is set.
 */
#include "campaign/CampaignManager.h"

#include <algorithm>

#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {
// Looks an entry up with a bounds check: a negative index, or one past the end of a short or empty
// list, gives null, and the callers skip that entry. The pointer leads into the vector itself, so
// it must not be kept across a change to the list.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

// Stays silent when no sound manager is registered, so the map's controls work without one.
void PlayMapClick() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

std::string SettlementConqueredKey(int n) {
    return std::string(Keys::SettlementConqueredPrefix)
        .append(std::to_string(n))
        .append(Keys::SettlementConqueredSuffix);
}

CampaignManager::CampaignManager() {
    // The defenders of each settlement are part of the campaign itself, not a scene setting: spearmen
    // hold the first villages, infantry joins from the fifth, cavalry from the twelfth.
    for (int n = 1; n <= kSettlements; ++n) {
        size_t i = static_cast<size_t>(n - 1);
        // The two slots change at different settlements: 9 gets a spearman and infantry, 10 and 11
        // infantry twice, 12 infantry and cavalry.
        unitOne[i] = n <= 9 ? UnitKinds::Spearman : UnitKinds::Infantry;
        unitTwo[i] = n <= 4 ? UnitKinds::Spearman : n <= 11 ? UnitKinds::Infantry : UnitKinds::Cavalry;
    }
}

void CampaignManager::Awake() { RegisterInstance(instance, *this); }

void CampaignManager::Start() {
    // A scene left while paused or slowed would otherwise pass its clock speed on to the map.
    Time::SetTimeScale(1);
    // The last three settlements count as taken from the start, so the map opens from both ends.
    for (int n : {14, 15, 16}) SaveStore::SetInt(SettlementConqueredKey(n), 1);
    // Has to follow the writes above, because it reads the same keys back.
    CheckProgress();
}

// Conquering settlement n opens the way to the next one. Flag and outline use index n - 1, the
// settlement itself, while cloud and collider use index n, its successor. With settlement 3
// conquered, flag 2 shows, cloud 3 lifts and collider 3 lets settlement 4 be touched. Cloud 0 and
// collider 0 are not touched here, so the first settlement keeps the state the scene gives it.
void CampaignManager::CheckProgress() {
    for (int n = 1; n <= 15; ++n) {
        bool conquered = SaveStore::GetInt(SettlementConqueredKey(n)) != 0;
        if (auto* flag = At(blueFlag, n - 1)) Show(*flag, conquered);
        if (auto* effect = At(outline, n - 1))
            if (Component* c = effect->get()) c->SetEnabled(conquered);
        if (auto* cloud = At(clould, n)) Show(*cloud, !conquered);
        if (auto* area = At(settlementCollider, n))
            if (Collider* c = area->get()) c->SetEnabled(conquered);
    }
}

// The cost list is indexed by n itself, unlike the lists read with n - 1. A settlement without an
// entry costs nothing.
int CampaignManager::CostOf(int n) const {
    const int* cost = At(invasionCost, n);
    return cost ? *cost : 0;
}

void CampaignManager::OpenSettlementPanel() {
    if (panelOpen) return;
    SetText(settlementNameText, "Settlement " + std::to_string(settlementIndex));
    Show(settlementPanel, true);
    Show(gameplayPanel, false);
    panelOpen = true;
    // Must come before the button's test, which compares the food field that this call refreshes.
    GetFood();
    if (Button* b = invadeButton.get()) b->interactable = food >= CostOf(settlementIndex);
    SetInvasionCost();
    SetInvasionEnemies();
    PlayMapClick();
    // Stored before the rewards are worked out, since SetPossibleResourcesRewards reads the
    // settlement back from this key.
    SaveStore::SetInt(Keys::SettlementInvaded, settlementIndex);
    SetPossibleResourcesRewards();
}

// Refreshes the copy of the food that the invade button and PlayLevel work from. PlayLevel
// subtracts from this copy rather than from the store, so call this again after the stored food
// changes.
void CampaignManager::GetFood() {
    food = SaveStore::GetInt(Keys::Food);
    SetText(foodAmountText, std::to_string(food));
}

void CampaignManager::SetInvasionCost() {
    SetText(invasionCostText, std::to_string(CostOf(settlementIndex)));
}

// Fills the panel's pictures and also stores the defender kinds, which is why PlayLevel calls it
// again before loading the battle. An index outside 1 to 16 changes neither.
void CampaignManager::SetInvasionEnemies() {
    if (settlementIndex < 1 || settlementIndex > kSettlements) return;
    size_t i = static_cast<size_t>(settlementIndex - 1);
    auto defender = [this](const std::string& kind, const Ref<Image>& image, const char* key) {
        const std::string* sprite = kind == UnitKinds::Spearman   ? &spearmanSprite
                                    : kind == UnitKinds::Infantry ? &infantrySprite
                                    : kind == UnitKinds::Cavalry  ? &cavalrySprite
                                                                  : nullptr;
        if (!sprite) return;  // an unknown kind leaves the last one in place
        if (Image* img = image.get()) img->sprite = *sprite;
        SaveStore::SetString(key, kind);
    };
    // For settlement 5 this stores a spearman under the first key and infantry under the second.
    defender(unitOne[i], defenderImage1, Keys::Defender1);
    defender(unitTwo[i], defenderImage2, Keys::Defender2);
}

void CampaignManager::SetPossibleResourcesRewards() {
    int a = SaveStore::GetInt(Keys::SettlementInvaded);
    // The ranges grow with the settlement's number. Settlement 10 shows wood 60-110, coins 180-330
    // and metal 1-3; the metal maximum uses whole division, so it rises by one at every fifth
    // settlement.
    int woodMin = 5 * a + 10, woodMax = 10 * a + 10;
    int coinsMin = 15 * a + 30, coinsMax = 30 * a + 30;
    int metalMin = 1, metalMax = a / 5 + 1;
    auto range = [](int lo, int hi) { return std::to_string(lo) + "-" + std::to_string(hi); };
    SetText(possibleWoodRewardText, range(woodMin, woodMax));
    SetText(possibleCoinsRewardText, range(coinsMin, coinsMax));
    SetText(possibleMetalRewardText, range(metalMin, metalMax));
    // The reward of the coming invasion is drawn now, below the shown maximum.
    int kind = Random::Range(0, 3);
    const char* resource = kind == 0 ? "wood" : kind == 1 ? "coins" : "metal";
    const char* line = kind == 0 ? "chose wood: " : kind == 1 ? "chose coin: " : "chose metal: ";
    int amount = kind == 0   ? Random::Range(woodMin, woodMax)
                 : kind == 1 ? Random::Range(coinsMin, coinsMax)
                             : Random::Range(metalMin, metalMax);
    // Each opening of a panel draws again and overwrites the last draw, so the store holds one
    // pending reward at a time.
    SaveStore::SetString(Keys::ChosenInvasionRewardResource, resource);
    SaveStore::SetInt(Keys::ChosenResourceAmount, amount);
    Log(line, amount);
}

void CampaignManager::CloseSettlementPanel() {
    Show(settlementPanel, false);
    Show(gameplayPanel, true);
    // Lets the other panels open again, as they test this flag.
    panelOpen = false;
    PlayMapClick();
}

void CampaignManager::OpenDeckPanel() {
    panelOpen = true;
    Show(deckPanel, true);
    Show(gameplayPanel, false);
    int h = SaveStore::GetInt(Keys::HeroLevel);
    // All three locks go up first, so the outcome depends on the hero's level alone and not on an
    // earlier opening.
    Show(lv10Lock, true);
    Show(lv25Lock, true);
    Show(Lv40Lock, true);
    if (h >= 10 && h <= 24)
        Show(lv10Lock, false);
    else if (h >= 25 && h <= 39)
        Show(lv25Lock, false);
    else if (h >= 40)
        Show(Lv40Lock, false);
}

void CampaignManager::CloseDeckPanel() {
    panelOpen = false;
    Show(deckPanel, false);
    Show(gameplayPanel, true);
}

// Settlements up to 7 get tier 1, 8 to 12 tier 2, and 13 onwards tier 3.
void CampaignManager::SetWallTier() {
    int n = settlementIndex;
    SaveStore::SetInt(Keys::SettlementWallTier, n <= 7 ? 1 : n <= 12 ? 2 : 3);
}

// Expects the settlement panel to have been opened first: that loads the food and settles whether
// the button answers, and neither is repeated here.
void CampaignManager::PlayLevel() {
    SetInvasionEnemies();
    Log("food: ", food);
    SaveStore::SetInt(Keys::Food, food - CostOf(settlementIndex));
    int i = settlementIndex - 1;
    // These lists use index n - 1. A missing entry leaves its key with the value already stored.
    if (const int* v = At(enemyStrength, i)) SaveStore::SetInt(Keys::EnemyStrength, *v);
    if (const int* v = At(waves, i)) SaveStore::SetInt(Keys::SettlementEnemyWaves, *v);
    if (const int* v = At(gateHealth, i)) SaveStore::SetInt(Keys::EnemyGateHealth, *v);
    Log("substracted food: ", SaveStore::GetInt(Keys::Food));
    // Comes last, so that the keys are written before the battle scene starts.
    SceneManager::LoadScene(Scenes::InvasionScene);
}

void CampaignManager::Invade() {
    SetWallTier();
    PlayLevel();
}

void CampaignManager::ToCity() {
    if (leaving_) return;  // one background load at a time
    // Stays set from here on, as the load takes the player off the map.
    leaving_ = true;
    StartRoutine(_GoToCity());
}

Routine CampaignManager::_GoToCity() { co_await ReturnToCityBehindLoadingBar(loadingBar()); }
