#pragma once
// The gate defence: the castle gate at one end of the field, the enemy coming in waves. Each visit is a
// loop of fights: preparation (the deck and the two announced kinds), the fight (the hero, the command
// point pool, the wave), then a win or a loss panel, and back to preparation or out to the city or the
// campaign map. The wall, the wall archers, the towers and the gate's health follow the keep's levels.
#include <array>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class AllySpawner;
class DeckSelector;
class FightSceneTutorial;
class GameSpeed;
class Spawner;

class FightManager : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<GameObject> neutralPanel, fightPanel, winPanel, losePanel, pausePanel, loadingScreenPanel;
    Ref<GameObject> destroyGateEffect;
    Template king;
    Ref<GameObject> woodWall, stoneWall, woodGate, stoneGate;
    std::vector<Ref<GameObject>> archer;
    std::array<Ref<GameObject>, 2> tower1, tower2;
    Template gateAttackPoints;
    Ref<GameObject> rewardX4Button;
    Ref<GameObject> arrowVolleyLockImage;
    Vec3 friendlySpawnPosition, gatePosition;
    Ref<Spawner> spawner;
    inline static Ref<FightManager> instance;
    float gateHealth = 100;
    float enemyBonusLevel = 0;
    float maxGateHealth = 0;
    inline static float commandPoints = 0;
    int currentEnemies = 0;
    bool hasWon = false, hasLost = false;
    int coinRewardToDisplay = 0, gateLevel = 0;
    Ref<Text> waveText, gateHealthText, commandPointText;
    Ref<Text> coinEarnedToDisplayTextWin, coinEarnedToDisplayTextLose, expEarnedToDisplayTextWin,
        expEarnedToDisplayTextLose, x4rewardText;
    Ref<AllySpawner> allySpawner;
    Ref<Image> gateHpBar;
    Ref<AudioSource> m_MyAudioSource;
    int waveCoinReward = 0, waveExpReward = 0;
    AudioClip startfight, winAudio, loseAudio, destroyGateAudio, shootArrowAudio;
    Ref<GameSpeed> gameSpeed;
    int bonusGoldReward = 0;
    Ref<Image> comingUnitImage1, comingUnitImage2;
    std::string infantrySprite, spearmanSprite, cavalrySprite;
    std::string firstUnit, secondUnit;
    Ref<DeckSelector> deckSelector;
    Ref<FightSceneTutorial> fightSceneTutorial;
    Ref<Slider> slider;
    Ref<GameObject> arrowVolleyButton;
    int towerLevel = 0;

    // Tags removed between fights. The player's soldiers and the gate's attack points carry "Player"
    // (the one tag enemy soldiers look for), so the clearing takes them too; the gate targets' root is
    // "Friendly", so no empty root is left behind either.
    static constexpr const char* kClearedTags[] = {"Enemy", "Friendly", "Player"};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- operations ----------------------------------------------------------------------------------
    void StartFight();
    void GoNeutral();
    void PauseGame();
    void ResumeGame();
    void GoToCity();
    void ToCampaign();
    void CollectX4Reward();
    void DamageGate(float amount, const std::string& damageType);
    void AddCoins(int amount);
    void AddExp(int amount);
    void SubstractCommandPoints(float amount);
    void AddCommandPoints(int amount);
    void PlayArrowBarrageAudio();
    void CheckIfShouldPlayAd();

    // The fourfold control on the win panel: offers the rewarded ad and pays only when it is earned.
    // With no ad loaded it does nothing (the control says so and is unresponsive).
    void WatchAdForX4Reward();
    // Whether the fourfold offer can be taken now: a rewarded ad is loaded and none is showing.
    static bool X4RewardAvailable();

private:
    Routine WinRoutine();
    Routine LoseRoutine();
    Routine GoToCityRoutine();
    void BuildWall();
    void ClearUnits();
    void ChooseComingUnits();
    void RefreshGate();
    bool leaving_ = false;
    bool rewardOffered_ = false;  // the fourfold ad is showing; its answer has not come yet
};
