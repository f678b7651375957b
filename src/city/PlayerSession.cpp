/*
 * Keeps one session alive across city loads; it pays income on a clock and rewards time spent
 * away. Losing focus or quitting stores a departure time, and starting or regaining focus turns
 * the gap into whole periods that wait in the store until the player collects them. Collecting
 * pays them once or twice over, closes the panel and may lead to the rating prompt. Scene objects
 * belong to the loaded city, so each new city hands its own to the surviving session, and a payout
 * with no panel to show it stays pending until then.
 */
#include "city/PlayerSession.h"

#include <algorithm>
#include <utility>

#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/Web.h"
#include "services/AdsController.h"
#include "services/SoundManager.h"

// Set by the first session to wake and kept from then on; later copies hand over their references
// and destroy themselves.
Ref<PlayerSession> PlayerSession::Instance;

namespace {
// "+600". Appended rather than "+" + text: GCC 12 at -O2 warns falsely (-Wrestrict) on the latter.
std::string Gain(int amount) { return std::string("+").append(std::to_string(amount)); }

std::string LevelLabel(const char* label, const Accounts::Income& income) {
    return std::string(label).append(std::to_string(Accounts::Level(income)));
}
}  // namespace

// ---- registration and hand-over --------------------------------------------------------------------------

void PlayerSession::Awake() {
    if (PlayerSession* holder = Instance.get(); holder && holder != this) {
        // A city loaded again: its panels replace those of the city that was unloaded.
        holder->TakeSceneObjectsOf(*this);
        // The copy goes only after its references have been taken. The return that follows keeps
        // it from registering itself as the instance.
        Destroy(gameObject());
        return;
    }
    Instance = Ref<PlayerSession>(*this);
    DontDestroyOnLoad(gameObject());
}

void PlayerSession::TakeSceneObjectsOf(const PlayerSession& copy) {
    // Copies a reference only when the new city has set it, so an unset field does not erase the
    // one already held.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    };
    take(offlineRewardPanel, copy.offlineRewardPanel);
    take(gameplayPanel, copy.gameplayPanel);
    take(giveRatingPanel, copy.giveRatingPanel);
    take(offlineFoodText, copy.offlineFoodText);
    take(offlineCoinsText, copy.offlineCoinsText);
    take(offlineWoodText, copy.offlineWoodText);
    take(farmLevelText, copy.farmLevelText);
    take(lumbermillLevelText, copy.lumbermillLevelText);
    take(housesLevelText, copy.housesLevelText);
    take(quitText, copy.quitText);
    take(x2RewardsButton, copy.x2RewardsButton);
    take(collectx2RewardButtonGO, copy.collectx2RewardButtonGO);
    take(collectRewardButtonGO, copy.collectRewardButtonGO);
    take(cityCameraController, copy.cityCameraController);
    if (!copy.reviewPageUrl.empty()) reviewPageUrl = copy.reviewPageUrl;
    // A payout found while no city was loaded waits for this city to finish starting (its camera
    // starts in the overview, which would lift the input block the panel sets).
    if (offlinePanelPending && offlineRewardPanel) StartRoutine(ShowPendingPanelNextFrame());
}

Routine PlayerSession::ShowPendingPanelNextFrame() {
    co_await NextFrame();
    // Checked again after the frame, because a focus event in between may already have shown the
    // panel and cleared the flag.
    if (offlinePanelPending) ShowOfflineRewardPanel();
}

// ---- start, focus and quit ------------------------------------------------------------------------------

void PlayerSession::Start() {
    AdsController::instance();  // ads start loading now, long before a panel asks for one
    minutesUntilNextWatchAd = SaveStore::GetInt(Keys::MinutesUntilNextWatchAd);
    // The tick comes every 5 s, but PaymentTick pays only when its own countdown has run out.
    Repeat(5, [this] { PaymentTick(); });
    ComputeRates();
    // The absence before this launch is counted here, without relying on a focus event to arrive
    // at startup.
    CheckAbsence();
}

void PlayerSession::OnApplicationFocus(bool focused) {
    if (focused)
        CheckAbsence();
    else
        StoreDeparture();
}

// A quit may follow a loss of focus; the later time then simply replaces the earlier one.
void PlayerSession::OnApplicationQuit() { StoreDeparture(); }

void PlayerSession::StoreDeparture() { MarkDateQuit(); }

// A new "dateQuit" is an absence not yet counted, even when its text equals the one counted last: two
// departures within one second read alike, and the second must still be paid when the player stays away.
void PlayerSession::MarkDateQuit() {
    SaveStore::SetString(Keys::DateQuit, Clock::Now().ToText());
    SaveStore::SetString(kDateQuitCounted, "");
}

void PlayerSession::CheckAbsence() {
    // Cleared first, so a focus event with no new departure adds no periods and opens no panel.
    resourceMultiplier = 0;
    std::string departure = SaveStore::GetString(Keys::DateQuit);
    // A departure is paid once: after it has been counted, the two stored texts match and further
    // focus events skip it.
    if (!departure.empty() && departure != SaveStore::GetString(kDateQuitCounted)) {
        if (auto then = DateTime::Parse(departure)) {
            // Integer division keeps whole periods only, so an absence just short of one period
            // gives 0. The limit of 1 << 20 (1048576) is applied in 64 bits, before the cast, so a
            // very long gap cannot overflow the int.
            int64_t seconds = Clock::Now() - *then;
            // A clock set back (now not later than the departure) pays nothing.
            if (seconds > 0)
                resourceMultiplier = static_cast<int>(std::min<int64_t>(seconds / kPeriodSeconds, 1 << 20));
        }
        // Marked as counted even when the text could not be read or the gap was too short, so the
        // same departure is not examined again.
        SaveStore::SetString(kDateQuitCounted, departure);
    }
    AddResourceMultiplier(resourceMultiplier);
    // Until the tutorial has passed step 9 the periods are stored without a panel. They are not
    // lost: the panel and the payout read the stored totals, not just this absence.
    if (SaveStore::GetInt(Keys::TutorialProgress) > 9 && resourceMultiplier > 0) ShowOfflineRewardPanel();
}

void PlayerSession::AddResourceMultiplier(int periods) {
    if (periods <= 0) return;
    // Each resource has its own counter, and each is capped, so repeated absences without
    // collecting cannot grow without limit.
    for (const char* key : {kFoodMult, kWoodMult, kCoinsMult}) Accounts::AddCapped(key, periods, kMaxPeriods);
}

// ---- the payment clock ----------------------------------------------------------------------------------

void PlayerSession::ComputeRates() {
    foodPerMinute = Accounts::PerMinute(Accounts::FoodIncome);
    woodPerMinute = Accounts::PerMinute(Accounts::WoodIncome);
    coinsPerMinute = Accounts::PerMinute(Accounts::CoinsIncome);
}

void PlayerSession::PaymentTick() {
    // Once reset to 60, the countdown takes twelve ticks of 5 s to reach 0, which makes one
    // payment a minute.
    timeUntilGiveresources -= 5;
    if (timeUntilGiveresources > 0) return;
    GiveResources();
    timeUntilGiveresources = 60;
}

void PlayerSession::GiveResources() {
    // Rates are worked out again at each payment, so a building finished since the last one counts
    // from this payment on.
    ComputeRates();
    Accounts::Produce(Keys::Food, foodPerMinute);
    Accounts::Produce(Keys::Wood, woodPerMinute);
    Accounts::Produce(Keys::Coins, coinsPerMinute);
    RefreshCityResourceBar();
    // Rises by one per payment, so it measures minutes played; CheckIfCanGiveRating waits for it
    // to reach 20.
    Accounts::Add(kPlayTime, 1);
    minutesUntilNextWatchAd = Accounts::Add(Keys::MinutesUntilNextWatchAd, 1);
}

// ---- the offline payout ---------------------------------------------------------------------------------

void PlayerSession::ShowOfflineRewardPanel() {
    if (!offlineRewardPanel) {
        offlinePanelPending = true;  // shown by the next city that loads
        return;
    }
    // Cleared as soon as a panel exists, so the next city does not show the same payout again.
    offlinePanelPending = false;
    if (Text* t = quitText.get())
        t->text =
            "Quit at:" + SaveStore::GetString(Keys::DateQuit) + "\n" + "time now:" + Clock::Now().ToText();
    offlineRewardPanel->SetActive(true);
    if (GameObject* g = gameplayPanel.get()) g->SetActive(false);
    // The amounts the plain collect pays, to the coin.
    if (Text* t = offlineFoodText.get())
        t->text = Gain(Accounts::Payout(Accounts::FoodIncome, SaveStore::GetInt(kFoodMult), 1));
    if (Text* t = offlineWoodText.get())
        t->text = Gain(Accounts::Payout(Accounts::WoodIncome, SaveStore::GetInt(kWoodMult), 1));
    if (Text* t = offlineCoinsText.get())
        t->text = Gain(Accounts::Payout(Accounts::CoinsIncome, SaveStore::GetInt(kCoinsMult), 1));
    if (Text* t = housesLevelText.get()) t->text = LevelLabel("Houses lv: ", Accounts::CoinsIncome);
    if (Text* t = lumbermillLevelText.get()) t->text = LevelLabel("Lumbermill lv: ", Accounts::WoodIncome);
    if (Text* t = farmLevelText.get()) t->text = LevelLabel("Farm lv: ", Accounts::FoodIncome);
    // Blocks the city while the panel is open; ClosePanelToTopDown lifts the block when the player
    // collects.
    SetCityInputBlocked(true);
    StartRoutine(RevealCollectControls());
}

Routine PlayerSession::RevealCollectControls() {
    // A beat to read the amounts before the choice; by then a rewarded ad has usually loaded.
    if (GameObject* b = collectx2RewardButtonGO.get()) b->SetActive(false);
    // Both choices are hidden before the wait, since they may still be active from an earlier
    // showing of the panel.
    if (GameObject* b = collectRewardButtonGO.get()) b->SetActive(false);
    co_await Wait(1.5);
    // The ad state is read after the wait, and the double reward can be tapped only if an ad is
    // ready. Each reference is resolved again here because the city may have been unloaded in the
    // meantime.
    if (Button* b = x2RewardsButton.get()) b->interactable = AdsController::instance()->IsRewardedAdLoaded();
    if (GameObject* b = collectx2RewardButtonGO.get()) b->SetActive(true);
    if (GameObject* b = collectRewardButtonGO.get()) b->SetActive(true);
}

void PlayerSession::CollectRewards() { Collect(1); }
void PlayerSession::CollectX2Rewards() { Collect(2); }

void PlayerSession::Collect(int factor) {
    int food = SaveStore::GetInt(kFoodMult);
    int wood = SaveStore::GetInt(kWoodMult);
    int coins = SaveStore::GetInt(kCoinsMult);
    // The counts are copied and then zeroed before anything is paid, so a second collect finds no
    // periods left to pay.
    SaveStore::SetInt(kFoodMult, 0);
    SaveStore::SetInt(kWoodMult, 0);
    SaveStore::SetInt(kCoinsMult, 0);
    // The factor is 1 for the plain collect and 2 after a watched ad. The panel's amounts come
    // from the same calculation with factor 1.
    Accounts::Produce(Keys::Food, Accounts::Payout(Accounts::FoodIncome, food, factor));
    Accounts::Produce(Keys::Wood, Accounts::Payout(Accounts::WoodIncome, wood, factor));
    Accounts::Produce(Keys::Coins, Accounts::Payout(Accounts::CoinsIncome, coins, factor));
    RefreshCityResourceBar();  // the player sees the payout land, not a minute later with the next payment
    // Must come before the rating check: closing brings back the gameplay panel and lifts the
    // input block, and the rating prompt hides and blocks them again. In the other order the
    // prompt would open over a live city.
    ClosePanelToTopDown();
    PlayClick();
    CheckIfCanGiveRating();
    // Moves the stored departure to this moment. If the game then ends without a focus or quit
    // event, the next start counts the absence from here.
    MarkDateQuit();
}

void PlayerSession::WatchX2RewardAd() {
    // The callback runs later, when the ad ends, so it holds a reference and checks it instead of
    // capturing a bare this.
    Ref<PlayerSession> self(*this);
    AdsController::instance()->ShowRewardedAd([self](bool earned) {
        PlayerSession* session = self.get();
        if (earned) {
            Log("give the double rewards");
            if (session) session->CollectX2Rewards();
        } else {
            // Leaving the ad early still pays the plain amount, so the player loses only the
            // doubling.
            if (session) session->CollectRewards();
            Log("closed before ad completion");
        }
    });
}

void PlayerSession::WatchAdForGemsReward() {
    Ref<PlayerSession> self(*this);
    AdsController::instance()->ShowRewardedAd([self](bool earned) {
        PlayerSession* session = self.get();
        if (earned) {
            Log("give the reward");
            if (session) session->PayGemsForAd();
        } else {
            // No gems are paid for an unfinished ad; the gameplay panel is simply put back.
            if (session)
                if (GameObject* g = session->gameplayPanel.get()) g->SetActive(true);
            Log("closed before ad completion");
        }
    });
}

// ---- the rating prompt ----------------------------------------------------------------------------------

void PlayerSession::CheckIfCanGiveRating() {
    // A stored rating other than 0 means the player has answered, and the prompt does not return.
    userGaveRating = SaveStore::GetInt(kUserGaveRating);
    if (SaveStore::GetInt(kPlayTime) >= 20 && userGaveRating == 0) ShowGiveRatingPanel();
}

void PlayerSession::ShowGiveRatingPanel() {
    if (GameObject* p = giveRatingPanel.get()) p->SetActive(true);
    if (GameObject* g = gameplayPanel.get()) g->SetActive(false);
    // The same block as for the offline panel, so taps on the prompt do not act on the city behind
    // it.
    SetCityInputBlocked(true);
}

void PlayerSession::CloseGiveRatingPanel() {
    if (GameObject* p = giveRatingPanel.get()) p->SetActive(false);
    if (GameObject* g = gameplayPanel.get()) g->SetActive(true);
    SetCityInputBlocked(false);
    // Restarting the count means that a player who closes the prompt without rating is asked again
    // only after another 20 payments.
    SaveStore::SetInt(kPlayTime, 0);
}

void PlayerSession::LowRating(int rating) {
    SaveStore::SetInt(kUserGaveRating, rating);
    CloseGiveRatingPanel();
}

void PlayerSession::AcceptRating(int rating) {
    SetCityInputBlocked(false);
    Web::Open(reviewPageUrl);
    SaveStore::SetInt(kUserGaveRating, rating);
    CloseGiveRatingPanel();
}

void PlayerSession::SetCollectedChestTime() {
    // Market::UpdateTexts parses this text to work out the countdown, so the format must remain
    // one that DateTime::Parse can read.
    SaveStore::SetString(Keys::FreeChestCollected, Clock::Now().ToText());
}

// ---- the loaded city ------------------------------------------------------------------------------------

void PlayerSession::ClosePanelToTopDown() {
    if (GameObject* p = offlineRewardPanel.get()) p->SetActive(false);
    if (GameObject* g = gameplayPanel.get()) g->SetActive(true);
    if (CityCameraController* camera = cityCameraController.get()) {
        // Clearing buildingView also lifts the input block, because SetCityInputBlocked uses the
        // same flag.
        camera->buildingView = false;
        camera->topDownView = true;
        camera->SetTopDownCamera();
    }
}

void PlayerSession::SetCityInputBlocked(bool blocked) {
    if (CityCameraController* camera = cityCameraController.get()) camera->buildingView = blocked;
}

void PlayerSession::RefreshCityResourceBar() {
    // The session outlives the city, so payments can fall while none is loaded; the balances still
    // change and only the display is skipped.
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
}

void PlayerSession::PlayClick() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

void PlayerSession::PayGemsForAd() {
    // The city does the paying here, so without a loaded city this call has no effect.
    if (CityBuilder* city = CityBuilder::instance.get()) city->AdWatchedForGems();
}
