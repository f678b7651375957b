/*
 * Runs a timed fight from a frozen scene to a paid win or an unpaid loss. Awake and Start hold the
 * clock at zero, StartMonsterHunt releases it and shows the chosen monster, and Update then moves
 * the countdown and the command points. A win and an expired countdown each lead to their own
 * ending after a wait of 1, and whichever sets its flag first, won or lost, shuts out the other.
 * SetMonsterHp feeds the health display and decides nothing about the result.
 */
#include "campaign/MonsterHuntManager.h"

#include <cmath>

#include "battle/AllySpawner.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/AdsController.h"
#include "services/SoundManager.h"

void MonsterHuntManager::Awake() {
    if (!RegisterInstance(instance, *this)) return;
    Time::SetTimeScale(0);
}

void MonsterHuntManager::Start() {
    hasStarted = false;
    Time::SetTimeScale(0);
    if (DeckSelector* deck = deckSelector.get()) deck->CheckEquippedUnits();
    remainingTimer = maxTimer;
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = true;
}

void MonsterHuntManager::StartMonsterHunt() {
    // A second call during the hunt must not put commandPoints back to 18 or start the opening
    // sounds again.
    if (hasStarted) return;
    Show(speedPanel, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayStartFightAudio();
    lost = false;
    hasStarted = true;
    Time::SetTimeScale(1);
    Show(gameplayPanel, true);
    Show(winPanel, false);
    Show(unstartedGamePanel, false);
    commandPoints = 18;
    selectedMonster = SaveStore::GetString(Keys::SelectedMonster);
    const std::pair<const char*, Ref<GameObject>*> monsters[] = {{"brownMammoth", &brownMammoth},
                                                                 {"whiteMammoth", &whiteMammoth},
                                                                 {"greenGolem", &greenGolem},
                                                                 {"greyGolem", &greyGolem},
                                                                 {"redGolem", &redGolem},
                                                                 {"wolf", &wolf},
                                                                 {"bear", &bear},
                                                                 {"tiger", &tiger}};
    // Switches on the match and hides none of the others, so those must already be inactive in the
    // scene. A stored identifier that is not in the list shows no monster.
    for (auto& [id, object] : monsters)
        if (selectedMonster == id) Show(*object, true);
    audioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    StartRoutine(StartSound());
    if (DeckSelector* deck = deckSelector.get()) {
        deck->CheckEquippedUnits();
        deck->CloseUnitMenus();
        deck->DisableUnitSelection();
    }
}

Routine MonsterHuntManager::StartSound() {
    co_await Wait(1);
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(startMonsterHuntSound, 0.7f);
}

void MonsterHuntManager::Update() {
    if (!hasStarted) {
        // Written again on each frame before the start, so a time scale set elsewhere does not
        // last and the early return keeps the countdown untouched.
        Time::SetTimeScale(0);
        return;
    }
    if (won || lost) return;
    if (GameObject* panel = gameplayPanel.get();
        panel && panel->activeInHierarchy() && Input::GetBackKeyDown())
        PauseGame();
    SetText(commandPointsText, Whole(commandPoints));
    // Adds two points per second with no ceiling here: 18 at the start is 28 after 5 seconds if
    // nothing is spent. The float keeps the fractions between frames.
    commandPoints += 2 * Time::deltaTime();
    if (remainingTimer > 0) {
        remainingTimer -= Time::deltaTime();
        SetText(timerText, Whole(std::max(remainingTimer, 0.f)));
    } else {
        remainingTimer = 0;
        Log("remaining time: 0");
        StartRoutine(LoseRoutine());
    }
}

void MonsterHuntManager::SetMonsterHp(float value) {
    currentMonsterHp = value;
    // The first value reported becomes the maximum for the rest of the hunt, so it has to be the
    // full health. With 400 first and 100 later, the bar stands at 0.25.
    if (!monsterHpSet) {
        maxMonsterHp = value;
        monsterHpSet = true;
    }
    // A zero maximum would divide by zero, so it gives -1 instead. That shares the branch below
    // with health driven under zero: the text reads 0 and the bar is empty.
    float ratio = maxMonsterHp != 0 ? currentMonsterHp / maxMonsterHp : -1;
    if (ratio >= 0) {
        SetText(monsterHpText, Whole(currentMonsterHp));
    } else {
        SetText(monsterHpText, "0");
        ratio = 0;
    }
    if (Image* bar = monsterHpBar.get()) bar->fillAmount = ratio;
}

void MonsterHuntManager::WinMonsterHunt() {
    // A monster beaten after the countdown ran out does not turn the loss into a win.
    if (won || lost) return;
    // Set before the routine starts, so a second call, or an Update during its wait, finds the
    // hunt decided.
    won = true;
    StartRoutine(_WinMonsterHunt());
}

Routine MonsterHuntManager::_WinMonsterHunt() {
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    co_await Wait(1);
    Show(gameplayPanel, false);
    Show(winPanel, true);
    SetGoldReward();
    DailyCounters::AddMonstersHunted(1);
    AdsController::CountBattleResult();
}

void MonsterHuntManager::SetGoldReward() {
    int power = SaveStore::GetInt(Keys::MonsterPower);
    // The integer division drops the remainder before the product is taken. Power 118 gives 23 and
    // so 115 experience, and 59 and so 177 gold; power below 5 earns no experience.
    expReward = Accounts::Product(power / 5, 5);
    goldReward = Accounts::Product(power / 2, 3);
    Log("Gold reward: ", goldReward);
    SetText(goldEarnedText, std::to_string(goldReward));
    SetText(expRewardText, std::to_string(expReward));
    Accounts::Add(Keys::Coins, goldReward);
    Accounts::Add(Keys::HeroLevelExp, expReward);
    Accounts::Add(Keys::ChestCount, 1);
}

Routine MonsterHuntManager::LoseRoutine() {
    // Set ahead of the wait: Update would otherwise find the countdown at 0 on the following
    // frames and start this routine again.
    lost = true;
    if (AllySpawner* ally = allySpawner.get()) ally->itsActive = false;
    co_await Wait(1);
    Show(gameplayPanel, false);
    Show(losePanel, true);
    AdsController::CountBattleResult();
}

void MonsterHuntManager::PauseGame() {
    Show(pausePanel, true);
    Time::SetTimeScale(0);
}

void MonsterHuntManager::ResumeGame() {
    Show(pausePanel, false);
    Time::SetTimeScale(1);
}

void MonsterHuntManager::GoToCampaign() { SceneManager::LoadScene(Scenes::Campaign); }
void MonsterHuntManager::ToCampaign() { SceneManager::LoadScene(Scenes::Campaign); }
void MonsterHuntManager::GoToCity() { SceneManager::LoadScene(Scenes::City); }
