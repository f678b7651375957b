#pragma once
// The castle's defences between fights: the wall (stronger gate), the wall archers, two watchtowers,
// two outposts that send soldiers during a fight, and two spike traps. Each upgrade costs silver by its
// level; the looks follow the stored levels every frame.
#include <array>
#include <vector>

#include "core/Accounts.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class BuildManager : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    int wallLevel = 1, wallArcherLevel = 1, wallArcherDMG = 0, outpostLevel = 0;
    float wallArcherRange = 0;
    int towerLevel = 0, silver = 0, maxGateHealth = 0, watchTowerLevel = 0, spikeTrapLevel = 0;
    Ref<GameObject> watchTower1_1, watchTower1_2, watchTower1_3, watchTower1_4;
    Ref<GameObject> watchTower2_1, watchTower2_2, watchTower2_3, watchTower2_4;
    std::vector<Ref<GameObject>> wallArcher;  // at least eight
    std::vector<Ref<GameObject>> wallStage;   // three
    Ref<GameObject> outpost1, outpost2, trap1, trap2;
    Ref<Button> upgradeWallarchersButton, upgradeWatchtowerButton, upgradeOutpostButton,
        upgradeSpikeTrapsButton, upgradeWallButton;
    Ref<GameObject> gateMaxed, gateNotMaxed, wallArchersMaxed, wallArchersNotMaxed, trapMaxed, trapNotMaxed,
        outpostMaxed, outpostNotMaxed, watchtowerMaxed, watchtowerNotMaxed;
    Ref<Text> wallText, archerText, watchtowerText, outpostText, spikeTrapText;
    int wallCost = 0, archerCost = 0, watchtowerCost = 0;
    Ref<GameManager> gameManager;

    static constexpr const char* kWallArchersLevel = "WallArchersLevel";
    static constexpr const char* kWatchtowerLevel = "WatchtowerLevel";
    static constexpr const char* kOutpostLevel = "OutpostLevel";
    static constexpr const char* kSpikeTrapLevel = "SpikeTrapLevel";

    static int OutpostCost(int level) { return Accounts::PerLevel(9500, level, 8500); }
    static int SpikeTrapCost(int level) { return Accounts::PerLevel(7500, level, 6500); }

    void Start() override;
    void Update() override;

    void UpgradeWall();
    void UpgradeWatchTower();
    void UpgradeWallArchers();
    void UpgradeOutpost();
    void UpgradeSpikeTrap();
    void UpgradeWallArcherDMG() {}
    void UpgradeWallArcherRange() {}

private:
    void Watchtowers();
    void WallArchers();
    void OutpostsAndTraps();
    // Takes `price` from "Silver" and raises `key` (read with `def`) when the silver is there.
    static void Buy(const char* key, int def, int price);
};
