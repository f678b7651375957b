#pragma once
// The campaign map's controller: it shows which of the sixteen settlements are conquered, opens a
// settlement's panel with its defenders, food cost and the reward drawn for the coming invasion,
// writes what the invasion needs into the store and loads it, keeps one panel open at a time (the
// settlement's, the deck's, the dungeon's or the hunting ground's), and leads back to the city.
#include <array>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Routine.h"
#include "platform/Ui.h"
#include "services/LoadSceneWithDelay.h"

class CampaignManager : public Component {
public:
    inline static Ref<CampaignManager> instance;
    static constexpr int kSettlements = 16;

    Ref<GameObject> settlementPanel, gameplayPanel, deckPanel, loadingScreenPanel;
    int openedPanelIndex = 0;
    Ref<Slider> slider;
    bool panelOpen = false;  // one panel at a time: settlement, deck, dungeon or hunting ground
    Ref<GameObject> lv10Lock, lv25Lock, Lv40Lock;
    std::vector<Ref<GameObject>> redFlag, blueFlag, clould;  // index n−1
    Ref<Button> invadeButton;
    // The highlight of a conquered settlement, switched on and off as a component.
    std::vector<Ref<Component>> outline;
    std::vector<Ref<Collider>> settlementCollider;      // where settlement n is touched, index n−1
    std::vector<int> invasionCost;                      // food, indexed by n itself
    std::vector<int> waves, enemyStrength, gateHealth;  // index n−1
    std::vector<float> timer;
    Ref<Text> foodAmountText, invasionCostText, enemyWavesText, possibleWoodRewardText,
        possibleCoinsRewardText, possibleMetalRewardText, settlementNameText;
    int food = 0;
    int settlementIndex = 0;
    std::array<std::string, kSettlements> unitOne, unitTwo;
    Ref<Image> defenderImage1, defenderImage2;
    std::string infantrySprite, spearmanSprite, cavalrySprite;

    CampaignManager();

    void Awake() override;
    void Start() override;

    void CheckProgress();
    void OpenSettlementPanel();
    void GetFood();
    void SetInvasionCost();
    void SetInvasionEnemies();
    void SetPossibleResourcesRewards();
    void CloseSettlementPanel();
    void OpenDeckPanel();
    void CloseDeckPanel();
    void SetWallTier();
    void PlayLevel();
    // The invade control: the wall tier is stored before the invasion loads.
    void Invade();
    void ToCity();

    LoadingBar loadingBar() const { return {loadingScreenPanel, slider}; }

private:
    Routine _GoToCity();
    bool leaving_ = false;
    int CostOf(int n) const;
};

// Settlement n's key of conquest: "Settlement" + n + "Conquered".
std::string SettlementConqueredKey(int n);

// The click cue every control of the map sounds.
void PlayMapClick();
