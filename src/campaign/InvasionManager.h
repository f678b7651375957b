#pragma once
// The settlement invasion: the player breaks the enemy gate before the countdown runs out, deploying
// soldiers for command points against defenders that arrive in waves. Everything that describes the
// battle comes from the keys the campaign map wrote; both outcomes pay the reward drawn on the map,
// and only a win records the conquest.
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

// The invasion scene builds its defenders' spawner and its camera beside the manager.
#include "campaign/InvasionCamera.h"
#include "campaign/InvasionEnemySpawner.h"

class AllySpawner;
class DeckSelector;

class InvasionManager : public Component {
public:
    inline static Ref<InvasionManager> instance;
    inline static float commandPoints = 0;

    // --- fields, in declared order -------------------------------------------------------------------
    std::vector<Ref<GameObject>> wallTiers;  // element t is shown for wall tier t
    int wallTier = 0;
    float gateHealth = 0, maxGateHealth = 0;
    Ref<Image> gateHpBar;
    Ref<Image> chosenRewardResouceImage;
    std::string woodSprite = "wood", coinsSprite = "coins", metalSprite = "metal";
    Ref<Text> gateHealthText, timerText, commandPointText;
    Ref<Text> chosenResourceRewardTextWin, expRewardTextWin;
    Ref<Text> goldRewardTextLose, expRewardTextLose;
    bool hasWon = false, hasLost = false, hasStarted = false;
    Ref<GameObject> winPanel, losePanel, gameplayPanel, pausePanel, unstartedGamePanel, loadingScreenPanel;
    Ref<GameObject> destroyEffect;
    float maxTimer = 120, remainingTimer = 0;
    int settlementInvaded = 0;
    int enemyStrength = 0;
    int goldReward = 0;
    int expReward = 0;
    Ref<AllySpawner> allySpawner;
    Ref<AudioSource> m_MyAudioSource;
    AudioClip winAudio = "winAudio", destroyGateAudio = "destroyGateAudio", loseAudio = "loseAudio";
    Ref<DeckSelector> deckSelector;
    Ref<GameObject> speedPanel;
    Ref<Slider> slider;
    // The defenders' spawner, woken at the battle start: defenders placed before it would not have
    // the settlement's strength yet.
    Ref<GameObject> enemySpawner;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartInvasion();
    void DamageGate(float amount, const std::string& damageType);
    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void AddCoins(int) {}  // the invasion pays only the drawn reward; a defender's coins stay on the field
    void AddExp(int amount);
    void PauseGame();
    void ResumeGame();
    void Continue() { GoToCity(); }
    void GoToCity();
    void ToCampaign();
    void SetRewards() { SetRewards(true); }
    void CheckIfShouldPlayAd();
    void SetWallTier();

private:
    void SetRewards(bool pay);
    Routine WinRoutine();
    Routine LoseRoutine();
    Routine GoToCityRoutine();
    bool leaving_ = false;
};
