/*
 * Runs the gate defence as a loop of preparation, fight and result. Start builds the wall first,
 * because GoNeutral fills the gate to the maximum health computed there. StartFight clears the
 * field, places the gate targets and the hero and lets both spawners work. From then on Update
 * fills the command pool and looks for the win, while DamageGate looks for the loss; hasWon and
 * hasLost keep one result from following another until the next preparation or fight clears them.
 */
#include "battle/FightManager.h"

#include <algorithm>
#include <cmath>

#include "battle/AllySpawner.h"
#include "battle/FightSceneTutorial.h"
#include "battle/GameSpeed.h"
#include "battle/ResultText.h"
#include "battle/Spawner.h"
#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/AdsController.h"
#include "services/LoadSceneWithDelay.h"

void FightManager::Awake() { RegisterInstance(instance, *this); }

void FightManager::OnDestroy() {
    // The pool is static: a scene that is gone leaves nothing for the next one to find.
    if (instance.get() == nullptr || instance.get() == this) commandPoints = 0;
}

void FightManager::Start() {
    BuildWall();
    GoNeutral();
    m_MyAudioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    towerLevel = SaveStore::GetInt(Keys::TowerLevel, 0);
    if (DeckSelector* deck = deckSelector.get()) deck->CheckEquippedUnits();
    // The advertisements' controller outlives scenes; asking for it here has a video loading by the
    // time the first fight is won, even when the game was started straight into this scene.
    AdsController::instance();
}

void FightManager::BuildWall() {
    int w = SaveStore::GetInt(Keys::WallLevel, 0);
    int a = SaveStore::GetInt(Keys::ArcherLevel, 0);
    int t = SaveStore::GetInt(Keys::TowerLevel, 0);
    Show(woodWall, w <= 12);
    Show(stoneWall, w >= 13);
    Show(woodGate, w <= 6);
    Show(stoneGate, w >= 7);
    // Archers appear from the front of the list, one a level up to 8. Levels above that add no
    // archer; CompanionScript2 turns them into damage instead.
    int shown = std::clamp(a, 0, 8);
    for (size_t i = 0; i < archer.size(); ++i) Show(archer[i], static_cast<int>(i) < shown);
    Show(tower1[0], t <= 0);
    Show(tower2[0], t <= 0);
    Show(tower1[1], t >= 1);
    Show(tower2[1], t >= 1);
    // Wall level 3 gives 3 * 150 + 200 = 650; level 0 still leaves the gate 200.
    maxGateHealth = static_cast<float>(w) * 150 + 200;
}

void FightManager::GoNeutral() {
    coinRewardToDisplay = 0;
    if (Spawner* s = spawner.get()) s->finishedSpawning = false;
    gateHealth = maxGateHealth;
    SetText(gateHealthText, Whole(gateHealth));
    // The division is between integers, before the cast: level 27 gives 2, and levels below 10
    // give 0.
    enemyBonusLevel = static_cast<float>(SaveStore::GetInt(Keys::Level, 1) / 10);
    hasWon = hasLost = false;
    rewardOffered_ = false;
    Show(neutralPanel, true);
    Show(fightPanel, false);
    Show(winPanel, false);
    Show(losePanel, false);
    Show(destroyGateEffect, false);
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    ClearUnits();
    if (DeckSelector* deck = deckSelector.get()) {
        deck->EnableUnitSelection();
        deck->CheckEquippedUnits();
    }
    // The two kinds are drawn here, where the preparation screen shows them, and the fight that follows
    // keeps them: an announcement redrawn at the start would tell the player of a wave that never comes.
    ChooseComingUnits();
    // Level 2 is reached by the first win and lasts until the second, so the hint comes at each
    // preparation in between.
    if (SaveStore::GetInt(Keys::Level) == 2)
        if (FightSceneTutorial* tutorial = fightSceneTutorial.get()) tutorial->ShowReturnToCityButton();
}

void FightManager::StartFight() {
    bool volley = towerLevel > 0;
    Show(arrowVolleyLockImage, !volley);
    Show(arrowVolleyButton, volley);
    DamageGate(0, "");
    Show(neutralPanel, false);
    Show(fightPanel, true);
    if (Spawner* s = spawner.get()) s->canSpawn = true;
    SetText(waveText, "Wave: " + std::to_string(SaveStore::GetInt(Keys::Level, 1)));
    // Clearing has to come before the gate targets and the hero are made: they carry cleared tags
    // themselves and would be swept away with the leftovers.
    ClearUnits();
    if (gateAttackPoints) gateAttackPoints.Instantiate(gatePosition);
    if (king) king.Instantiate(friendlySpawnPosition);
    gateHealth = maxGateHealth;
    commandPoints = 18;
    hasWon = hasLost = false;
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = true;
    RefreshGate();
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(startfight, 0.7f);
    waveCoinReward = waveExpReward = 0;
    if (GameSpeed* speed = gameSpeed.get()) speed->SetSpeed1();
    if (DeckSelector* deck = deckSelector.get()) deck->DisableUnitSelection();
}

void FightManager::Update() {
    if (hasWon || hasLost) return;
    if (GameObject* panel = fightPanel.get(); panel && panel->activeInHierarchy() && Input::GetBackKeyDown())
        PauseGame();
    // An empty field alone is no win: the spawner must have finished too, or a gap between two
    // spawns would end the fight.
    if (Spawner* s = spawner.get(); s && s->finishedSpawning && currentEnemies <= 0) {
        StartRoutine(WinRoutine());
        return;
    }
    // The pool starts a fight at 18, so after 6 s with nothing spent or added it holds 18 + 2 * 6
    // = 30.
    commandPoints += 2 * Time::deltaTime();
    SetText(commandPointText, Whole(std::floor(commandPoints)));
}

Routine FightManager::WinRoutine() {
    if (GameSpeed* speed = gameSpeed.get()) speed->SetSpeed1();
    // Set before the wait, so that in the 1.4 s until the panel shows, Update does not win again
    // and a late blow to the gate does not start a loss.
    hasWon = true;
    int level = SaveStore::GetInt(Keys::Level, 1);
    int coins = Accounts::Saturate(static_cast<int64_t>(waveCoinReward) + level);
    int exp = Accounts::Saturate(static_cast<int64_t>(waveExpReward) + level);
    SetText(coinEarnedToDisplayTextWin, Plus(coins));
    SetText(expEarnedToDisplayTextWin, Plus(exp));
    Show(rewardX4Button, true);
    SetText(x4rewardText, Plus(Accounts::Product(4, coins)));
    // One share of the fourfold sum is already in the account, so the bonus is the other three:
    // for 127 coins the offer reads 508 and the bonus is 381.
    bonusGoldReward = Accounts::Product(3, coins);
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    // Only the level's bonus is paid here, as AddCoins banked the wave's coins when they were
    // earned. With 120 wave coins at level 7 the panel shows 127, and 7 are added now.
    Accounts::Add(Keys::Coins, level);
    Accounts::Add(Keys::HeroLevelExp, level);
    // Saved before the wait, so leaving early keeps the win. The rewards above use the level just
    // beaten; the next preparation reads the new one.
    SaveStore::SetInt(Keys::Level, level + 1);
    co_await Wait(1.4);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(winAudio, 0.3f);
    Show(winPanel, true);
    Show(fightPanel, false);
    Time::SetTimeScale(0.3f);
    CheckIfShouldPlayAd();
}

Routine FightManager::LoseRoutine() {
    if (GameSpeed* speed = gameSpeed.get()) speed->SetSpeed1();
    Show(destroyGateEffect, true);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(destroyGateAudio, 0.6f);
    hasLost = true;
    // A loss adds no level bonus and leaves the level as it is; the coins shown are already in the
    // account.
    SetText(coinEarnedToDisplayTextLose, Plus(waveCoinReward));
    SetText(expEarnedToDisplayTextLose, Plus(waveExpReward));
    co_await Wait(1.4);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(loseAudio, 0.6f);
    Time::SetTimeScale(0.3f);
    Show(losePanel, true);
    Show(fightPanel, false);
    if (SaveStore::GetInt(Keys::Level, 1) == 1)
        if (FightSceneTutorial* tutorial = fightSceneTutorial.get()) tutorial->Reset();
    CheckIfShouldPlayAd();
}

void FightManager::ClearUnits() {
    for (const char* tag : kClearedTags)
        for (GameObject* object : FindGameObjectsWithTag(tag)) Destroy(*object);
    // Set outright, so a count left from an ended fight cannot hold back the next win. Fallen
    // enemy soldiers carry another tag and are left to their own timed removal.
    currentEnemies = 0;
}

void FightManager::ChooseComingUnits() {
    static const char* const kKinds[] = {UnitKinds::Spearman, UnitKinds::Infantry, UnitKinds::Cavalry};
    int level = SaveStore::GetInt(Keys::Level, 1);
    if (level < 5) {
        firstUnit = secondUnit = UnitKinds::Spearman;
    } else {
        // The count covers the front of kKinds, so the order there matters: levels 5 to 19 draw
        // from spearmen and infantry, and cavalry joins at 20. The two draws are independent and
        // may name the same kind.
        int n = level >= 20 ? 3 : 2;
        int b = Random::Range(0, n);
        int a = Random::Range(0, n);
        firstUnit = kKinds[b];
        secondUnit = kKinds[a];
    }
    auto sprite = [this](const std::string& kind) -> const std::string& {
        if (kind == UnitKinds::Infantry) return infantrySprite;
        if (kind == UnitKinds::Cavalry) return cavalrySprite;
        return spearmanSprite;
    };
    if (Image* image = comingUnitImage1.get()) image->sprite = sprite(firstUnit);
    if (Image* image = comingUnitImage2.get()) image->sprite = sprite(secondUnit);
}

// The gate takes the full amount whatever the damage type. A blow larger than what is left stops
// at 0: 30 against 20 leaves 0, not -10.
void FightManager::DamageGate(float amount, const std::string&) {
    gateHealth -= amount;
    if (gateHealth <= 0) {
        gateHealth = 0;
        // A fight already won is not lost afterwards by a late blow.
        if (!hasLost && !hasWon) StartRoutine(LoseRoutine());
    }
    RefreshGate();
}

void FightManager::RefreshGate() {
    // The maximum is 0 until BuildWall has run; the check avoids dividing by it.
    float fill = maxGateHealth > 0 ? gateHealth / maxGateHealth : 0;
    if (fill < 0) {
        SetText(gateHealthText, "0");
        fill = 0;
    } else {
        SetText(gateHealthText, Whole(gateHealth));
    }
    if (Image* bar = gateHpBar.get()) bar->fillAmount = fill;
}

void FightManager::AddCoins(int amount) {
    // The sum is made in 64 bits, so it cannot overflow before Saturate brings it back into range.
    // The account is paid at once, which is why a lost fight keeps its coins.
    waveCoinReward = Accounts::Saturate(static_cast<int64_t>(waveCoinReward) + amount);
    Accounts::Add(Keys::Coins, amount);
}

void FightManager::AddExp(int amount) {
    waveExpReward = Accounts::Saturate(static_cast<int64_t>(waveExpReward) + amount);
}

void FightManager::SubstractCommandPoints(float amount) { commandPoints -= amount; }
void FightManager::AddCommandPoints(int amount) { commandPoints += static_cast<float>(amount); }

void FightManager::CollectX4Reward() {
    Accounts::Add(Keys::Coins, bonusGoldReward);
    // This clears hasWon, which WatchAdForX4Reward asks for, so the ad cannot pay the same win
    // twice.
    GoNeutral();
}

bool FightManager::X4RewardAvailable() {
    AdsController* ads = AdsController::instance();
    return ads && ads->IsRewardedAdLoaded() && !Ads::shown();
}

void FightManager::WatchAdForX4Reward() {
    if (rewardOffered_ || !hasWon || !X4RewardAvailable()) return;
    rewardOffered_ = true;
    // The ad's answer may come after the scene has gone, so the callback holds a reference it can
    // test rather than a bare pointer.
    Ref<FightManager> self(*this);
    AdsController::instance()->ShowRewardedAd([self](bool earned) {
        FightManager* manager = self.get();
        if (!manager) return;
        manager->rewardOffered_ = false;
        // Closed early: no reward; the win panel stays, and the player goes on when they like.
        if (earned && manager->hasWon) manager->CollectX4Reward();
    });
}

void FightManager::PlayArrowBarrageAudio() {
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(shootArrowAudio, 0.7f);
}

void FightManager::CheckIfShouldPlayAd() { AdsController::CountBattleResult(); }

void FightManager::PauseGame() {
    Show(pausePanel, true);
    // With the fight panel hidden, Update also ignores the back key until the game resumes.
    Show(fightPanel, false);
    Time::SetTimeScale(0);
}

void FightManager::ResumeGame() {
    Show(pausePanel, false);
    Show(fightPanel, true);
    // Without a speed control the scale is set directly, or the game would stay frozen at the
    // pause's 0.
    if (GameSpeed* speed = gameSpeed.get())
        speed->SetSpeed1();
    else
        Time::SetTimeScale(1);
}

void FightManager::GoToCity() {
    // A second press while the city loads would start a second loading routine.
    if (leaving_) return;
    leaving_ = true;
    StartRoutine(GoToCityRoutine());
}

Routine FightManager::GoToCityRoutine() {
    co_await ReturnToCityBehindLoadingBar({loadingScreenPanel, slider});
}

void FightManager::ToCampaign() { SceneManager::LoadScene(Scenes::Campaign); }
