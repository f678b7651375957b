/*
 * Shows and pays two kinds of goal: tasks that repeat with a rising target, and the day's goals,
 * each paid once under a stored flag. UpdateMissionProgress draws the tasks and
 * GetDailyMissionStats the day's goals, both from the store. A claim passes through ClaimTask or
 * ClaimDaily, which record it, pay the gems through CollectReward and redraw. Opening the screen
 * starts a new day before reading anything, and Update repeats the daily read while that panel is
 * visible.
 */
#include "military/Mission.h"

#include <algorithm>
#include <string>

#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {
// The tasks' levels: how many times each task has paid, which sets its next target.
constexpr const char* kKillsMissionLevel = "KillsMissionLevel";
constexpr const char* kWavesDefendedLevel = "WavesDefendedLevel";
constexpr const char* kBlacksmithUpgradeMissionLevel = "BlacksmithUpgradeMissionLevel";
constexpr const char* kHeroLevelMissionLevel = "HeroLevelMissionLevel";

// Widened to 64 bits so that the target formulas built on it are not worked in int.
int64_t MissionLevel(const char* key) { return SaveStore::GetInt(key); }

// A claim control says whether its reward is still to take.
void ShowClaim(const Ref<Button>& control, bool collected) {
    if (!control) return;
    control->interactable = !collected;
    if (Text* caption = control->gameObject().Get<Text>()) caption->text = collected ? "Collected" : "Claim";
}

// Each goal: whether it is reached, its texts while pending and when reached, and its flag.
struct DailyGoal {
    // Pointers to members let one loop serve goals whose fields have different names.
    Ref<GameObject> Mission::*container;
    Ref<Button> Mission::*control;
    Ref<Text> Mission::*text;
    const char* flagKey;
};
}  // namespace

// ---- tasks ------------------------------------------------------------------------------------------------

Mission::Task Mission::KillsTask() {
    int kills = SaveStore::GetInt(Keys::Kills);
    // Targets run 100, 150, 200 and so on. A claim raises the target but leaves the kill count
    // alone, so 160 kills cover the first two steps, each claimed separately.
    int target = Accounts::Saturate(50 * MissionLevel(kKillsMissionLevel) + 100);
    return {kills, target, kills >= target};
}

Mission::Task Mission::WavesTask() {
    int64_t level = SaveStore::GetInt(Keys::Level, 1);
    int64_t n = MissionLevel(kWavesDefendedLevel);
    // Progress is one less than the stored level, so the first target of 15 is met at level 16.
    // The test is the same comparison with 1 added to both sides, made on the unnarrowed values.
    return {Accounts::Saturate(level - 1), Accounts::Saturate(15 * n + 15), level >= 15 * n + 16};
}

Mission::Task Mission::BlacksmithTask() {
    // Adds the damage and health levels of every kind in the city roster, in 64 bits. The targets
    // are 5, 10, 15 and so on, and the full sum is what gets compared, not the narrowed figure
    // shown.
    int64_t sum = 0;
    for (const RosterKeys::Kind& kind : RosterKeys::City)
        sum +=
            SaveStore::GetInt(kind.damageLevel) + static_cast<int64_t>(SaveStore::GetInt(kind.healthLevel));
    int target = Accounts::Saturate(5 * MissionLevel(kBlacksmithUpgradeMissionLevel) + 5);
    return {Accounts::Saturate(sum), target, sum >= target};
}

Mission::Task Mission::HeroLevelTask() {
    int level = SaveStore::GetInt(Keys::HeroLevel);
    // Targets are hero levels 3, 6, 9 and so on.
    int target = Accounts::Saturate(3 * MissionLevel(kHeroLevelMissionLevel) + 3);
    return {level, target, level >= target};
}

void Mission::OnEnable() {
    // A source already assigned is kept. If there is no sound manager either, it stays empty and
    // CollectReward plays through Audio instead.
    if (!audioSource)
        if (SoundManager* sound = SoundManager::instance.get()) audioSource = sound->audioSource;
    // A screen opened on a new day shows that day's goals.
    DailyCounters::StartDayIfNew();
    UpdateMissionProgress();
    GetDailyMissionStats();
    SetText(gemsAmountText, std::to_string(SaveStore::GetInt(Keys::Gems)));
}

void Mission::Update() {
    if (!dailyMissionsPanel || !dailyMissionsPanel->activeInHierarchy()) return;
    // Unscaled time keeps the refresh going when the game's time scale is 0. It adds up only while
    // the daily panel is visible, since the line above returns first.
    sinceDailyRefresh_ += Time::unscaledDeltaTime();
    if (sinceDailyRefresh_ < kDailyRefreshSeconds) return;
    sinceDailyRefresh_ = 0;
    GetDailyMissionStats();
}

void Mission::UpdateMissionProgress() {
    SetText(gemsAmountText, std::to_string(SaveStore::GetInt(Keys::Gems)));
    struct Row {
        Task task;
        Ref<Text> Mission::*text;
        Ref<Button> Mission::*control;
    };
    // The four tasks are evaluated as the array is built, so a row's caption and its control come
    // from the same reading.
    const Row rows[] = {
        {KillsTask(), &Mission::enemyUnitsKilledText, &Mission::KillsMissionButton},
        {WavesTask(), &Mission::wavesDefendedText, &Mission::WavesDefendedMissionButton},
        {BlacksmithTask(), &Mission::blacksmithUpgradesText, &Mission::blacksmithUpgradeMissionButton},
        {HeroLevelTask(), &Mission::heroLevelMissionText, &Mission::heroLevelMissionButton}};
    for (const Row& row : rows) {
        // Progress is not capped at the target: 130 kills against 100 reads "130/100".
        SetText(this->*row.text, std::to_string(row.task.progress) + "/" + std::to_string(row.task.target));
        SetInteractable(this->*row.control, row.task.claimable);
    }
}

void Mission::CollectReward(int gems) {
    Accounts::Add(Keys::Gems, gems);
    if (AudioSource* source = audioSource.get())
        source->PlayOneShot(buttonAudio, 1);
    else
        Audio::PlayOneShot(buttonAudio, 1);
}

void Mission::ClaimTask(Task (*task)(), const char* levelKey) {
    // The control is lit only while the target is reached; a second press before it goes dark (two in
    // one frame) finds the next target out of reach and pays nothing.
    if (!task().claimable) return;
    // Raising the level is what moves the target on, so it has to be stored before the redraw
    // below, which then shows the next target.
    Accounts::Add(levelKey, 1);
    CollectReward(taskReward);
    UpdateMissionProgress();
}

void Mission::CollectKillsMissionReward() { ClaimTask(&KillsTask, kKillsMissionLevel); }
void Mission::CollectWavesDefendedMissionReward() { ClaimTask(&WavesTask, kWavesDefendedLevel); }
void Mission::CollectBlacksmithUpgradeReward() { ClaimTask(&BlacksmithTask, kBlacksmithUpgradeMissionLevel); }
void Mission::CollectHeroLevelUpgradeReward() { ClaimTask(&HeroLevelTask, kHeroLevelMissionLevel); }

// ---- tabs -------------------------------------------------------------------------------------------------

void Mission::SelectDailyMissions() {
    // The figures are refreshed before the panel appears, because Update does not read them while
    // it is hidden.
    GetDailyMissionStats();
    Show(dailyMissionsPanel, true);
    Show(tasksPanel, false);
    // The control of the open tab goes dark and the other is lit, so only a change of tab can be
    // pressed.
    SetInteractable(dailyMissionButton, false);
    SetInteractable(tasksButton, true);
    PlayClickAudio();
}

void Mission::SelectTasks() {
    Show(tasksPanel, true);
    Show(dailyMissionsPanel, false);
    SetInteractable(dailyMissionButton, true);
    SetInteractable(tasksButton, false);
    PlayClickAudio();
}

void Mission::PlayClickAudio() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

// ---- the day's goals --------------------------------------------------------------------------------------

float Mission::TimePlayedRatio() {
    float minutes = SaveStore::GetFloat(Keys::DailyTimePlayed);
    if (!(minutes > 0)) return 0;  // also a NaN
    // A stored 100 fills the bar: 45 gives 0.45, and 130 is held at 1.
    return std::clamp(minutes / 100, 0.f, 1.f);
}

void Mission::GetDailyMissionStats() {
    dailyAdsWatched = SaveStore::GetInt(Keys::DailyAdsWatched);
    dailyKills = SaveStore::GetInt(Keys::DailyKills);
    dailyMonsterHunted = SaveStore::GetInt(Keys::DailyMonstersHunted);
    dailyBlacksmithUpgrade = SaveStore::GetInt(Keys::DailyBlacksmithUpgrades);
    dailyTimePlayed = SaveStore::GetFloat(Keys::DailyTimePlayed);
    dailyTimeProgress1 = SaveStore::GetInt(Keys::DailyTimeProgress[0]);
    dailyTimeProgress2 = SaveStore::GetInt(Keys::DailyTimeProgress[1]);
    dailyTimeProgress3 = SaveStore::GetInt(Keys::DailyTimeProgress[2]);

    struct Goal {
        DailyGoal where;
        bool reached;
        std::string pending, done;
    };
    // The thresholds and flags here are repeated in the Collect_ methods below, which do not use
    // this table. A change to one, such as the 200 kills, must be made in both places, or a lit
    // control would pay nothing.
    const Goal goals[] = {
        {{&Mission::dailyWatch1AdButtonGO, &Mission::dailyWatch1AdButton, &Mission::dailyWatch1AdText,
          Keys::DailyAdsRewardCollected},
         dailyAdsWatched != 0,
         "0 / 1",
         "1 / 1"},
        {{&Mission::dailyKill200EnemiesButtonGO, &Mission::dailyKill200EnemiesButton,
          &Mission::dailyKill200EnemiesText, Keys::DailyKillsRewardCollected},
         dailyKills >= 200,
         std::to_string(dailyKills),
         "200"},
        {{&Mission::dailyKill1MonsterButtonGO, &Mission::dailyKill1MonsterButton,
          &Mission::dailyKill1MonsterText, Keys::DailyMonstersHuntedRewardCollected},
         dailyMonsterHunted > 0,
         "0 / 1",
         "1 / 1"},
        {{&Mission::dailyBlacksmithUpgradeButtonGO, &Mission::dailyBlacksmithUpgradeButton,
          &Mission::dailyBlacksmithUpgradeText, Keys::DailyBlacksmithUpgradesRewardCollected},
         dailyBlacksmithUpgrade >= 2,
         std::to_string(dailyBlacksmithUpgrade) + " / 2",
         "2 / 2"},
    };
    for (const Goal& goal : goals) {
        // The container is visible only once the goal is reached, so the claim control needs its
        // state and caption only then.
        Show(this->*goal.where.container, goal.reached);
        SetText(this->*goal.where.text, goal.reached ? goal.done : goal.pending);
        if (goal.reached) ShowClaim(this->*goal.where.control, SaveStore::GetInt(goal.where.flagKey) != 0);
    }

    timePlayedProgressRatio = TimePlayedRatio();
    if (timePlayerProgressImage) timePlayerProgressImage->fillAmount = timePlayedProgressRatio;
    // The three arrays run in parallel with kTimedThresholds: position i is the same timed reward
    // in each.
    const Ref<Button> Mission::*controls[3] = {&Mission::firstTimedRewardButton,
                                               &Mission::secondTimedRewardButton,
                                               &Mission::thirdTimedRewardButton};
    const Ref<GameObject> Mission::*locks[3] = {&Mission::dailyProgressLock1, &Mission::dailyProgressLock2,
                                                &Mission::dailyProgressLock3};
    const int flags[3] = {dailyTimeProgress1, dailyTimeProgress2, dailyTimeProgress3};
    for (int i = 0; i < 3; ++i) {
        bool open = timePlayedProgressRatio >= kTimedThresholds[i];
        Show(this->*locks[i], !open);
        // A locked reward cannot be taken: its control stays dark under the lock.
        ShowClaim(this->*controls[i], flags[i] != 0);
        // Must follow ShowClaim, which lights the control of any reward not yet collected, whether
        // or not it is open.
        if (!open) SetInteractable(this->*controls[i], false);
    }
}

// The caller works out `reached` from the store, not from the fields, which may be as old as the
// last refresh.
void Mission::ClaimDaily(bool reached, const char* flagKey, int gems) {
    // Read afresh: a second press in the same frame finds the flag already set.
    if (!reached || SaveStore::GetInt(flagKey) != 0) return;
    // The flag is stored before the redraw, which reads it back to turn the caption to
    // "Collected".
    SaveStore::SetInt(flagKey, 1);
    CollectReward(gems);
    GetDailyMissionStats();
    SetText(gemsAmountText, std::to_string(SaveStore::GetInt(Keys::Gems)));
}

void Mission::Collect_DailyAd() {
    ClaimDaily(SaveStore::GetInt(Keys::DailyAdsWatched) != 0, Keys::DailyAdsRewardCollected, dailyAdReward);
}
void Mission::Collect_DailyKillsReward() {
    ClaimDaily(SaveStore::GetInt(Keys::DailyKills) >= 200, Keys::DailyKillsRewardCollected, dailyKillsReward);
}
void Mission::Collect_DailyKillMonsterReward() {
    ClaimDaily(SaveStore::GetInt(Keys::DailyMonstersHunted) > 0, Keys::DailyMonstersHuntedRewardCollected,
               dailyMonsterReward);
}
void Mission::Collect_DailyBlacksmithReward() {
    ClaimDaily(SaveStore::GetInt(Keys::DailyBlacksmithUpgrades) >= 2,
               Keys::DailyBlacksmithUpgradesRewardCollected, dailyBlacksmithReward);
}

void Mission::CollectTimedReward(int index) {
    // The index counts from 1, while the thresholds, flags and rewards count from 0: index 2 reads
    // position 1. Any other index is turned away before it can reach outside the arrays.
    if (index < 1 || index > 3) return;
    ClaimDaily(TimePlayedRatio() >= kTimedThresholds[index - 1], Keys::DailyTimeProgress[index - 1],
               timedRewards[static_cast<size_t>(index - 1)]);
}

void Mission::ResetDailyMissions() {
    DailyCounters::ResetAll();
    // Redraws at once, so the fields and captions do not keep the figures read before the reset.
    GetDailyMissionStats();
}
