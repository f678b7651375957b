/*
 * Runs one dungeon fight from its first wave to the result panel. Wave places the skeletons, and
 * two counters kept by AddEnemy and AddAlly drive the rest: enemies falling to zero arms the
 * countdown in Update that starts the next Wave, while allies falling to zero calls FinishDungeon.
 * Gold gathers in goldReward and is paid into the saved coins only at the finish. Pausing and
 * finishing both stop the game by setting the time scale to 0.
 */
#include "campaign/DungeonManager.h"

#include <algorithm>
#include <cmath>

#include "battle/AllySpawner.h"
#include "battle/ResultText.h"
#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"

void DungeonManager::Awake() { RegisterInstance(instance, *this); }

void DungeonManager::Start() {
    audioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    StartRoutine(StartSound());
    Time::SetTimeScale(1);
    // A best wave of 9 starts this run at 5, and a best of 3 starts it at 0; subtracting in 64
    // bits keeps a very low stored int from wrapping.
    int w = Accounts::Saturate(std::max<int64_t>(int64_t{SaveStore::GetInt(Keys::MaxDungeonWave)} - 4, 0));
    currentDungeonWave = difficulty = w;
    SetText(waveText, std::string("Level: ").append(std::to_string(w)));
    StartRoutine(Wave());
    commandPoints = 30;
    Show(dungeonFinishedPanel, false);
    Show(gameplayPanel, true);
    SetText(unitCapText, "1/10");
    // The deployment is open from the first frame: there is no start control in the dungeon.
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = true;
}

Routine DungeonManager::StartSound() {
    co_await Wait(1);
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(startDungeonSound, 0.7f);
}

Routine DungeonManager::Wave() {
    SetText(waveText, std::string("Level: ").append(std::to_string(currentDungeonWave)));
    canStartNextWave = false;
    timeBetweenWaves = 4;
    for (int i = 0; i < kWaveSize; ++i) {
        if (!skeleton.empty() && skeleton[0]) {
            GameObject* point = enemySpawnPoint.get();
            skeleton[0].Instantiate(point ? point->position() : Vec3{}, point ? point->rotation() : Quat{});
        }
        co_await Wait(kSpawnGap);
    }
    // The number rises only after the last gap, 6 × 0.2 = 1.2 seconds in, so the label keeps the
    // wave on the field while FinishDungeon reads the higher number.
    currentDungeonWave = Accounts::Saturate(int64_t{currentDungeonWave} + 1);
}

void DungeonManager::Update() {
    if (dungeonFinished) return;
    if (GameObject* panel = gameplayPanel.get();
        panel && panel->activeInHierarchy() && Input::GetBackKeyDown())
        PauseGame();
    SetText(commandPointsText, std::to_string(static_cast<long long>(std::lround(commandPoints))));
    if (canStartNextWave) {
        timeBetweenWaves -= Time::deltaTime();
        if (timeBetweenWaves <= 0) {
            // Lowered before the routine starts, so one cleared field yields one wave; Wave also
            // sets the countdown back to 4.
            canStartNextWave = false;
            StartRoutine(Wave());
        }
    }
}

void DungeonManager::AddCommandPoints(float amount) {
    // At 38 points a gain of 5 gives 40, not 43; the surplus is lost.
    commandPoints = std::min(commandPoints + amount, commandPointsCap);
}

void DungeonManager::AddEnemy(int amount) {
    enemies += amount;
    // A call with 0 must not count as clearing the field, since the counter is also 0 before the
    // first skeleton arrives.
    if (amount != 0 && enemies == 0) canStartNextWave = true;
}

void DungeonManager::AddAlly(int amount) {
    allies += amount;
    // Finishing comes before the button step: dungeonFinished is then already set, so the branch
    // that unlocks the buttons is not taken once the last unit has fallen.
    if (allies <= 0 && !dungeonFinished) FinishDungeon();
    if (AllySpawner* spawner = allySpawner.get()) {
        if (allies >= kUnitCap)
            spawner->SetButtonsInteractable(false);
        else if (!dungeonFinished)
            spawner->SetButtonsInteractable(true);
    }
    SetText(unitCapText, std::to_string(allies).append("/").append(std::to_string(kUnitCap)));
}

void DungeonManager::AddGoldReward(int amount) {
    goldReward = Accounts::Saturate(static_cast<int64_t>(goldReward) + amount);
}
void DungeonManager::AddExpReward(int amount) {
    expReward = Accounts::Saturate(static_cast<int64_t>(expReward) + amount);
}

void DungeonManager::FinishDungeon() {
    Show(dungeonFinishedPanel, true);
    Show(gameplayPanel, false);
    Time::SetTimeScale(0);
    int w = currentDungeonWave;
    SetText(maxWaveText, std::string("Waves survived: ").append(std::to_string(w)));
    dungeonFinished = true;
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    if (SaveStore::GetInt(Keys::MaxDungeonWave) < w) {
        SaveStore::SetInt(Keys::MaxDungeonWave, w);
        Log("max wave increased");
    }
    Log("Gold reward: ", goldReward);
    // With w at 7 and goldReward at 50, the bonus is 3 × 7 = 21 and the player gets 71 coins.
    int waves = Accounts::Product(3, w);
    int gold = Accounts::Saturate(static_cast<int64_t>(goldReward) + waves);
    SetText(goldEarnedText, Plus(gold));
    SetText(expRewardText, Plus(Accounts::Saturate(static_cast<int64_t>(expReward) + waves)));
    Accounts::Add(Keys::Coins, gold);
    Accounts::Add(Keys::HeroLevelExp, waves);
}

void DungeonManager::PauseGame() {
    Show(pausePanel, true);
    Time::SetTimeScale(0);
}

void DungeonManager::ResumeGame() {
    Show(pausePanel, false);
    Time::SetTimeScale(1);
}

void DungeonManager::Continue() { SceneManager::LoadScene(Scenes::Campaign); }
void DungeonManager::ToCampaign() { SceneManager::LoadScene(Scenes::Campaign); }
void DungeonManager::GoToCity() { SceneManager::LoadScene(Scenes::City); }
