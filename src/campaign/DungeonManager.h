#pragma once
// The endless dungeon: skeletons come in waves of six, each a little stronger than the one before;
// kills give command points back up to a cap, and the run ends when the last of the player's units
// has fallen. The best wave is kept, and the next run starts four below it.
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class AllySpawner;

class DungeonManager : public Component {
public:
    inline static Ref<DungeonManager> instance;

    // --- fields, in declared order -------------------------------------------------------------------
    std::vector<Template> skeleton;  // element 0 is placed in every wave
    int difficulty = 0;
    int goldReward = 0, expReward = 0;
    Ref<GameObject> enemySpawnPoint;
    int currentDungeonWave = 0;
    Ref<Text> waveText, commandPointsText, maxWaveText, unitCapText, goldEarnedText, expRewardText;
    float commandPoints = 30;
    float commandPointsCap = 40;
    float timeBetweenWaves = 4;
    int enemies = 0;
    int allies = 0;
    bool canStartNextWave = false, dungeonFinished = false;
    Ref<GameObject> dungeonFinishedPanel, gameplayPanel, pausePanel;
    Ref<AllySpawner> allySpawner;
    Ref<AudioSource> audioSource;
    AudioClip destroyGateAudio = "destroyGateAudio", dungeonAmbienceAudio,
              startDungeonSound = "startFightAudio";

    static constexpr int kUnitCap = 10;
    static constexpr int kWaveSize = 6;
    static constexpr double kSpawnGap = 0.2;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void AddCommandPoints(float amount);
    void AddEnemy(int amount);
    // +1 when a player unit starts here, −1 when it is removed; the deployment is usable below ten.
    void AddAlly(int amount);
    void AddGoldReward(int amount);
    void AddExpReward(int amount);
    void PauseGame();
    void ResumeGame();
    void Continue();
    void ToCampaign();
    void GoToCity();
    void FinishDungeon();

private:
    Routine StartSound();
    Routine Wave();
};

// The dungeon's spawner: an empty marker on the scene.
class DungeonSpawner : public Component {};
