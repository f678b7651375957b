#pragma once
// The hero's raid on a village or the dungeon: the bought strength is the command point pool (no
// income), the defenders appear one by one at 0.8 s intervals with kinds drawn by the target's
// difficulty, and a win pays one of three hero items. Either outcome closes the dungeon for ten castle
// waves; a won village raid marks the village conquered.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class DungeonInvazion : public Component {
public:
    inline static Ref<DungeonInvazion> instance;

    // What each deploy control costs, by castle kind index (0 peasant … 8 knight), and the points from
    // which it answers. The spearman, halebardier and two-handed swordsman cost what they cost in the
    // castle; the heavy infantry and the knight never answer in a raid.
    static constexpr int kKinds = 9;
    static constexpr int kCost[kKinds] = {75, 180, 150, 150, 240, 600, 360, 300, 520};
    static constexpr int kNever = 1 << 30;
    static constexpr int kAnswersFrom[kKinds] = {75, 180, 150, 150, 600, 600, kNever, 600, kNever};

    // --- fields, in declared order -------------------------------------------------------------------
    int invasionDifficulty = 0, defendersCount = 0, commandPoints = 0;
    Ref<GameObject> king;  // the hero's unit, made from kingPrefab at kingLocation when the raid starts
    Template kingPrefab;
    Ref<GameObject> kingLocation;
    Template peasant, footman, archer, cavalery;
    // The kinds research adds to the raid.
    Template spearman, halebardier, twohandedSwordsman;
    Ref<GameObject> invasionWonPanel, invasionLostPanel, fightPanel, pausePanel;
    Ref<GameObject> hpImg, regenImg, damageImg;
    std::vector<Template> enemySpawns;  // by the difficulty table's index 0–7
    Ref<Text> commandPointsText, rewardText;
    std::vector<Ref<GameObject>> enemySpawnpoint, friendlySpawnpoint;
    bool finishedSpawning = false;
    int enemySpawnIndex = 0;
    float spawnDelay = 0.8f;
    Ref<Button> purchasePeasantButton, purchaseFootmanButton, purchaseArcherButton, purchaseSpearmanButton,
        purchaseHalebardierButton, purchaseCavalaryButton, purchaseHeavyInfantryButton,
        purchaseTwohandedSwordsmanButton, purchaseKnightButton;
    std::vector<Ref<GameObject>> purchaseButtons;  // 9 holders in kind order
    int taxMoney = 0;
    float timeTillTax = 30;
    bool stageWon = false;
    bool stageLost = false;  // the loss has been handled

    void Awake() override;
    void Start() override;
    void Update() override;

    void SpawnPeasant();
    void SpawnFootman();
    void SpawnArcher();
    void SpawnCavalery();
    void SpawnSpearman();
    void SpawnHalebardier();
    void SpawnTwohandedSwordsman();
    void OpenPausePanel();
    void ClosePausePanel();
    void Continue();
    // The title, waiting for the player's choice (the pause's clock runs again first).
    void MainMenu();

    // The defender kind for draw b (0–999) at a difficulty; other difficulties keep `previous`.
    static int DefenderIndex(int difficulty, int draw, int previous);
    // The three hero items a won raid may pay, by draw 0–2.
    static const char* RewardText(int item);

private:
    Routine SpawnDefenders();
    void Deploy(const Template& soldier, int kind);
    void Win();
    void Lose();
    void RefreshButtons();
};
