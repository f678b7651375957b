/*
 * Offers gems again each time a wait measured from the stored collection time has passed. Start
 * can only hide the button and Update can only show it. Collecting renews the time, hides the
 * button, pays and closes the panel.
 */
#include "city/DailyReward.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

void DailyReward::Start() {
    // Absent or unreadable counts as 0: long ago, so the reward is ready.
    lastRewardCollected = Clock::ParseTicks(SaveStore::GetString(kLastRewardCollected));
    if (!IsDailyRewardReady()) Show(dailyRewardButtonGO, false);
}

void DailyReward::Update() {
    // Checked every frame, so the button appears during play as soon as the wait ends, but not
    // before tutorial progress reaches 12.
    if (SaveStore::GetInt(Keys::TutorialProgress) > 11 && IsDailyRewardReady())
        Show(dailyRewardButtonGO, true);
}

bool DailyReward::IsDailyRewardReady() const {
    uint64_t now = Clock::NowTicks();
    // A clock set back before the last collection has waited nothing yet.
    double elapsedMs =
        now > lastRewardCollected ? static_cast<double>((now - lastRewardCollected) / 10000) : 0.0;
    // Strictly below zero: with msToWait 36000, 36000 ms elapsed is not ready and 36001 ms is.
    return (static_cast<double>(msToWait) - elapsedMs) / 1000 < 0;
}

void DailyReward::ShowDailyRewardPanel() {
    Show(gameplayPanel, false);
    Show(dailyRewardPanel, true);
    if (SoundManager* s = SoundManager::instance.get()) s->PlayClickAudio();
}

void DailyReward::CloseDailyRewardPanel() {
    Show(gameplayPanel, true);
    Show(dailyRewardPanel, false);
}

void DailyReward::CollectDailyReward() {
    // Without a renewed time, Update would find the reward still ready and show the button again.
    lastRewardCollected = Clock::NowTicks();
    SaveStore::SetString(kLastRewardCollected, Clock::TicksText(lastRewardCollected));
    Show(dailyRewardButtonGO, false);
    Accounts::Add(Keys::Gems, gemsRewardAmount);
    // The resource bar reads its amounts from the store, so it is refreshed after the gems are
    // added.
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
    CloseDailyRewardPanel();
    if (SoundManager* s = SoundManager::instance.get()) s->PlayOpenChestSound();
}
