#pragma once
// The mission screen: four endless tasks (enemies killed, waves defended, blacksmith upgrades, the
// king's level) whose targets move up with every claim, and the day's goals (watch an ad, kill 200
// enemies, hunt a monster, make two blacksmith upgrades, and three rewards for time played), each
// paid once a day.
#include <array>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class Mission : public Component {
public:
    // Gems paid by each claim. The tasks pay `taskReward`; the scene sets what each daily goal and
    // each timed reward pays.
    int taskReward = 5;
    int dailyAdReward = 0, dailyKillsReward = 0, dailyMonsterReward = 0, dailyBlacksmithReward = 0;
    std::array<int, 3> timedRewards{};

    Ref<Button> KillsMissionButton, WavesDefendedMissionButton, blacksmithUpgradeMissionButton,
        heroLevelMissionButton;
    Ref<Text> enemyUnitsKilledText, wavesDefendedText, blacksmithUpgradesText, heroLevelMissionText,
        gemsAmountText;
    Ref<AudioSource> audioSource;  // taken from the screen's sound player when it opens
    AudioClip buttonAudio;

    Ref<Button> dailyMissionButton, tasksButton;
    Ref<GameObject> dailyMissionsPanel, tasksPanel;

    Ref<Button> dailyWatch1AdButton, dailyKill200EnemiesButton, dailyKill1MonsterButton,
        dailyBlacksmithUpgradeButton;
    Ref<GameObject> dailyWatch1AdButtonGO, dailyKill200EnemiesButtonGO, dailyKill1MonsterButtonGO,
        dailyBlacksmithUpgradeButtonGO;
    Ref<Text> dailyWatch1AdText, dailyKill200EnemiesText, dailyKill1MonsterText, dailyBlacksmithUpgradeText;

    Ref<Button> firstTimedRewardButton, secondTimedRewardButton, thirdTimedRewardButton;
    Ref<GameObject> dailyProgressLock1, dailyProgressLock2, dailyProgressLock3;
    Ref<Image> timePlayerProgressImage;

    int dailyAdsWatched = 0, dailyKills = 0, dailyMonsterHunted = 0, dailyBlacksmithUpgrade = 0;
    int dailyTimeProgress1 = 0, dailyTimeProgress2 = 0, dailyTimeProgress3 = 0;
    float dailyTimePlayed = 0, timePlayedProgressRatio = 0;

    // Opening the screen.
    void OnEnable() override;
    // While the daily tab is shown it follows the minutes played, so a reward opens in front of the
    // player without the screen being opened again.
    void Update() override;
    static constexpr float kDailyRefreshSeconds = 1;

    void UpdateMissionProgress();
    void CollectReward(int gems);
    void CollectKillsMissionReward();
    void CollectWavesDefendedMissionReward();
    void CollectBlacksmithUpgradeReward();
    void CollectHeroLevelUpgradeReward();
    void SelectDailyMissions();
    void SelectTasks();
    void Collect_DailyKillsReward();
    void Collect_DailyAd();
    void Collect_DailyBlacksmithReward();
    void Collect_DailyKillMonsterReward();
    // The timed reward 1, 2 or 3.
    void CollectTimedReward(int index);
    void ResetDailyMissions();
    void GetDailyMissionStats();

    // The tasks' figures, from the stored totals.
    struct Task {
        int progress, target;
        bool claimable;
    };
    static Task KillsTask();
    static Task WavesTask();
    static Task BlacksmithTask();
    static Task HeroLevelTask();
    // The share of the day's 100 minutes played, 0 to 1.
    static float TimePlayedRatio();

    // The timed rewards open at these shares of the day's 100 minutes.
    static constexpr float kTimedThresholds[3] = {0.33f, 0.66f, 1.f};

private:
    void ClaimTask(Task (*task)(), const char* levelKey);
    // Pays a reached, uncollected daily goal once: `gems`, then its flag.
    void ClaimDaily(bool reached, const char* flagKey, int gems);
    void PlayClickAudio();

    float sinceDailyRefresh_ = 0;
};
