#pragma once
// The castle mode's scene manager. Between fights the castle pays its houses' tax every 30 s and the
// player spends silver on buildings, houses, research and defences; a fight ("attack") makes the hero
// and three targets at the gate, fills the command point pool and lets the player buy squads of the
// researched kinds while the spawner sends the wave of the current "Level". The wave won raises
// "Level"; the gate worn down to nothing loses the fight. Each outcome counts one castle wave towards
// the world map's dungeon.
#include <array>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class SoundManager;
class Spawner;

class GameManager : public Component {
public:
    inline static Ref<GameManager> instance;

    // The castle roster by kind index: 0 peasant, 1 footman, 2 archer, 3 spearman, 4 halebardier,
    // 5 cavalry, 6 heavy infantry, 7 two-handed swordsman, 8 knight.
    static constexpr int kKinds = 9;
    // What a squad of each kind costs in command points. The halebardier has no price of its own in
    // the roster: 240 puts it between the spearman (150) it outfights and the two-handed swordsman (300).
    static constexpr int kPrice[kKinds] = {75, 180, 150, 150, 240, 600, 360, 300, 520};

    // --- fields, in declared order -------------------------------------------------------------------
    Ref<Text> gateHealthText, commandPointsText, silverText, silverText2, levelText, chestPanelText;
    Ref<Button> purchasePeasantButton, purchaseFootmanButton, purchaseArcherButton, purchaseSpearmanButton,
        purchaseHalebardierButton, purchaseCavalaryButton, purchaseHeavyInfantryButton,
        purchaseTwohandedSwordsmanButton, purchaseKnightButton;
    std::vector<Ref<GameObject>> purchaseButtons;  // by kind index; 1–8 shown once researched
    Ref<SoundManager> soundManager;
    Ref<Spawner> spawner;
    int maxGateHealth = 100;
    int currentGateHealth = 0;
    int wallLevel = 1, silver = 0, currentLevel = 1;
    std::vector<Ref<GameObject>> spawnPoints;  // squads appear at 0, 1 and 2
    std::vector<Template> soldierPrefab;       // by kind index
    Template attackableParts;
    std::vector<Ref<GameObject>> attackTrans;  // where the three targets are made
    Ref<GameObject> fightingPanel, pausePanel, levelWonPanel, levelLostPanel, neutralPanel, cityPanel,
        chestPanel;
    Template king;
    Ref<GameObject> kingLocation;
    float commandPoints = 0;
    bool spawningPhaseFinished = false, canLose = false, gameWon = false, gameLost = false;
    bool substractedWave = false;
    bool canBuildingsBeClicked = true;
    float timeTillTax = 30;
    int taxMoney = 0;
    int chestRewardSilver = 0;
    AudioClip startFightAudio, winLevelAudio, spawnSoldierAudio, buttonAudio;
    Ref<AudioSource> audioSource;
    Ref<GameObject> gateDestroyedEffect, gateHpBar;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartAttack();
    void Continue();
    void PauseGame();
    void ResumeGame();
    void QuitGame();
    void ToWorldMap();
    // The title, waiting for the player's choice. The pause stops the clock and the title waits in
    // game time, so the clock runs again first.
    void MainMenu();

    void SpawnPeasant();
    void SpawnFootMan();
    void SpawnArcher();
    void SpawnSpearman();
    void SpawnHalebardier();
    void SpawnCavalery();
    void SpawnHeavyInfantry();
    void SpawnTwoHandedSwordsman();
    void SpawnKnight();

    void CollectChest();
    void CloseChestPanel();
    // Adds amount (negative to charge) to the stored "Silver".
    void AddSilver(int amount);
    // The click cue of the scene's sound manager.
    void PlayButtonAudio();
    // A castle building's or house's purchase panel: one open at a time, the castle's own controls
    // (`canvas`) held while it is. Opening does nothing while another panel is open.
    void OpenPurchasePanel(const Ref<GameObject>& panel, const Ref<UiCanvas>& canvas);
    void ClosePurchasePanel(const Ref<GameObject>& panel, const Ref<UiCanvas>& canvas);
    void AddLevel();
    void WinGame();
    void LoseGame();
    void SpawnAttackablePart();

    // A blow on one of the attackable parts: the gate's health goes down by it (never below 0).
    void DamageGate(float amount);

private:
    void collectHouseSilver();
    void SubstractWAves();
    void RefreshPurchaseButtons();
    void RefreshResearchButtons();
    void Purchase(int kind);
    void PlayOwn(const AudioClip& clip, float volume);
    // Removes what a fight leaves on the field: soldiers, enemies, the hero and the targets.
    void ClearField();
    Routine ShowLossPanel();
    Routine ShowWinPanel();

    std::vector<Ref<GameObject>> fightObjects_;  // the hero and the targets of the current fight
    float gateDamage_ = 0;                       // blows smaller than a point add up
};
