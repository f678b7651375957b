#pragma once
// The monster hunt: a timed fight against the monster chosen on the map. Its death raises its level
// and wins the hunt (coins, hero experience and a chest, by its power); the countdown running out
// loses it and pays nothing.
#include <array>
#include <string>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class DeckSelector;
class AllySpawner;

class MonsterHuntManager : public Component {
public:
    inline static Ref<MonsterHuntManager> instance;

    // --- fields, in declared order -------------------------------------------------------------------
    Ref<GameObject> gameplayPanel, winPanel, pausePanel, losePanel, unstartedGamePanel;
    bool won = false, lost = false, hasStarted = false;
    Ref<Text> commandPointsText, timerText, monsterHpText, goldEarnedText, expRewardText;
    Ref<GameObject> whiteMammoth, brownMammoth, greenGolem, greyGolem, redGolem, wolf, bear, tiger;
    std::string selectedMonster;
    float maxTimer = 150, remainingTimer = 0;
    float commandPoints = 18;
    float maxMonsterHp = 0, currentMonsterHp = 0;
    int goldReward = 0, expReward = 0;
    bool monsterHpSet = false;
    Ref<Image> monsterHpBar;
    Ref<AudioSource> audioSource;
    AudioClip startMonsterHuntSound = "startFightAudio";
    Ref<DeckSelector> deckSelector;
    Ref<GameObject> speedPanel;
    Ref<AllySpawner> allySpawner;  // open from the scene's start

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartMonsterHunt();
    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void SetMonsterHp(float value);
    // The monster fell 2 s ago: pays the win at once and shows it after 1 s; false when the hunt was
    // already decided.
    bool WinMonsterHunt();
    void PauseGame();
    void ResumeGame();
    void GoToCampaign();
    void ToCampaign();
    void GoToCity();

private:
    Routine StartSound();
    Routine _WinMonsterHunt();
    Routine LoseRoutine();
    void SetGoldReward();
};
