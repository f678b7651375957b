/*
 * Runs the gate battle on three flags: hasStarted, hasWon and hasLost. The scene stays frozen
 * until StartInvasion loads the battle's figures; from then on Update counts down the timer while
 * DamageGate wears down the gate, and whichever runs out first starts LoseRoutine or WinRoutine.
 * Each routine raises its flag before its first wait, which shuts out the other outcome. Both pay
 * the drawn resource through SetRewards.
 */
#include "campaign/InvasionManager.h"

#include <algorithm>
#include <cmath>

#include "battle/AllySpawner.h"
#include "battle/ResultText.h"
#include "campaign/CampaignManager.h"
#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/AdsController.h"
#include "services/LoadSceneWithDelay.h"
#include "services/SoundManager.h"

void InvasionManager::Awake() {
    // A second manager that fails to register leaves the time scale alone.
    if (!RegisterInstance(instance, *this)) return;
    Time::SetTimeScale(0);
}

void InvasionManager::OnDestroy() {
    // The pool is static: a scene that is gone leaves nothing for the next one to find.
    if (instance.get() == nullptr || instance.get() == this) commandPoints = 0;
}

void InvasionManager::Start() {
    hasStarted = false;
    remainingTimer = maxTimer;
    SetWallTier();
    Time::SetTimeScale(0);
    if (DeckSelector* deck = deckSelector.get()) deck->CheckEquippedUnits();
}

void InvasionManager::SetWallTier() {
    int t = SaveStore::GetInt(Keys::SettlementWallTier, 0);
    Log("wall tier: ", t);
    // A tier outside the scene's sets shows none of them rather than reaching past the list.
    if (t >= 0 && static_cast<size_t>(t) < wallTiers.size()) Show(wallTiers[static_cast<size_t>(t)], true);
}

void InvasionManager::StartInvasion() {
    // A repeated press would otherwise refill the gate and reset the command points in mid-battle.
    if (hasStarted) return;
    Show(speedPanel, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayStartFightAudio();
    hasStarted = true;
    Show(unstartedGamePanel, false);
    Show(gameplayPanel, true);
    commandPoints = 18;
    maxGateHealth = static_cast<float>(SaveStore::GetInt(Keys::EnemyGateHealth));
    Log("gate hp: ", Whole(maxGateHealth));
    hasWon = false;
    gateHealth = maxGateHealth;
    settlementInvaded = SaveStore::GetInt(Keys::SettlementInvaded);
    Log("settlement invaded: ", settlementInvaded);
    enemyStrength = SaveStore::GetInt(Keys::EnemyStrength);
    Log("Enemy strength:", enemyStrength);
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = true;
    Show(enemySpawner, true);
    m_MyAudioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    // A hit of zero serves to draw the gate's bar and text, so both health fields must be loaded
    // by now.
    DamageGate(0, "");
    if (DeckSelector* deck = deckSelector.get()) {
        deck->CheckEquippedUnits();
        deck->CloseUnitMenus();
        deck->DisableUnitSelection();
    }
    Time::SetTimeScale(1);
}

void InvasionManager::Update() {
    if (!hasStarted) {
        // Repeated while the battle waits, so a time scale set elsewhere in the meantime does not
        // last.
        Time::SetTimeScale(0);
        return;
    }
    if (hasWon || hasLost) return;
    if (GameObject* panel = gameplayPanel.get();
        panel && panel->activeInHierarchy() && Input::GetBackKeyDown())
        PauseGame();
    // Two points per second of game time with no cap: 18 at the start becomes 38 after ten seconds
    // if none are spent.
    commandPoints += 2 * Time::deltaTime();
    SetText(commandPointText, Whole(commandPoints));
    if (remainingTimer > 0) {
        remainingTimer -= Time::deltaTime();
        SetText(timerText, Whole(std::max(remainingTimer, 0.f)));
    } else {
        remainingTimer = 0;
        Log("remaining time: 0");
        // Reached on the update after the timer has run down to zero or below; hasLost then stops
        // Update at its early return.
        StartRoutine(LoseRoutine());
    }
}

void InvasionManager::DamageGate(float amount, const std::string&) {
    gateHealth -= amount;
    if (gateHealth <= 0) {
        gateHealth = 0;
        // Hits that land after the win still pass through and only redraw the bar; after a loss a
        // broken gate returns early, so it can't turn the result around.
        if (!hasWon) {
            if (hasLost) {
                Log("can't win because already lost!");
                return;
            }
            StartRoutine(WinRoutine());
            if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(destroyGateAudio, 0.6f);
        }
    }
    // With 50 of 200 left the bar fills to 0.25. A maximum of 0 can't be divided by, so -1 marks
    // it and the branch below shows an empty gate.
    float ratio = maxGateHealth != 0 ? gateHealth / maxGateHealth : -1;
    if (ratio >= 0) {
        SetText(gateHealthText, Whole(gateHealth));
    } else {
        SetText(gateHealthText, "0");
        ratio = 0;
    }
    if (Image* bar = gateHpBar.get()) bar->fillAmount = ratio;
}

void InvasionManager::AddExp(int amount) {
    expReward = Accounts::Saturate(static_cast<int64_t>(expReward) + amount);
}

Routine InvasionManager::WinRoutine() {
    hasWon = true;
    Time::SetTimeScale(1);
    Show(destroyEffect, true);
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    // Paid before the waits, so the reward does not depend on the scene living through them.
    SetRewards(true);
    co_await Wait(1.2);
    Show(gameplayPanel, false);
    Show(winPanel, true);
    SaveStore::SetInt(SettlementConqueredKey(settlementInvaded), 1);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(winAudio, 0.6f);
    co_await Wait(0.8);
    Time::SetTimeScale(0.3f);
    // Refreshes the figures without paying, which picks up experience added during the waits;
    // paying again would double the reward.
    SetRewards(false);
    CheckIfShouldPlayAd();
}

Routine InvasionManager::LoseRoutine() {
    // Raised first, so a gate that falls during the wait below can no longer win.
    hasLost = true;
    Log("lose function");
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    SetRewards(true);
    co_await Wait(1.2);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(loseAudio, 0.6f);
    Show(losePanel, true);
    Show(gameplayPanel, false);
    Time::SetTimeScale(0);
    CheckIfShouldPlayAd();
}

void InvasionManager::SetRewards(bool pay) {
    int amount = SaveStore::GetInt(Keys::ChosenResourceAmount);
    std::string kind = SaveStore::GetString(Keys::ChosenInvasionRewardResource);
    Log("chosen resource amount:", amount);
    Log("chosen resource: ", kind);
    SetText(expRewardTextLose, Plus(expReward));
    SetText(expRewardTextWin, Plus(expReward));
    SetText(chosenResourceRewardTextWin, Plus(amount));
    const char* account = nullptr;
    const std::string* sprite = nullptr;
    if (kind == "wood") {
        account = Keys::Wood, sprite = &woodSprite;
    } else if (kind == "coins") {
        account = Keys::Coins, sprite = &coinsSprite;
    } else if (kind == "metal") {
        account = Keys::UpgradeMaterials, sprite = &metalSprite;
    } else {
        // An unrecognised resource leaves the texts filled but changes no picture and pays
        // nothing, even when pay is true.
        return;
    }
    if (Image* picture = chosenRewardResouceImage.get()) picture->sprite = *sprite;
    if (pay) Accounts::Add(account, amount);
}

void InvasionManager::CheckIfShouldPlayAd() { AdsController::CountBattleResult(); }

void InvasionManager::PauseGame() {
    Show(pausePanel, true);
    Time::SetTimeScale(0);
}

void InvasionManager::ResumeGame() {
    Show(pausePanel, false);
    Time::SetTimeScale(1);
}

void InvasionManager::GoToCity() {
    // The latch stays up once raised, so repeated presses start a single loading routine.
    if (leaving_) return;
    leaving_ = true;
    StartRoutine(GoToCityRoutine());
}

Routine InvasionManager::GoToCityRoutine() {
    co_await ReturnToCityBehindLoadingBar({loadingScreenPanel, slider});
}

void InvasionManager::ToCampaign() { SceneManager::LoadScene(Scenes::Campaign); }
