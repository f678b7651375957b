/*
 * Runs the castle scene as a cycle of preparation and fight, judged once a frame in Update.
 * StartAttack refills the gate and the command points, releases the spawner and sets canLose,
 * which stays on until Continue. Update then watches for a fallen gate or an emptied field and
 * calls LoseGame or WinGame, which record the outcome and start a delayed panel; Continue clears
 * the field and the flags for the next round. Level, silver, tax and wall level are copied from
 * the save store each frame, so a lasting change has to be written there.
 */
#include "battle/GameManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/Spawner.h"
#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/MainMenu.h"
#include "services/SoundManager.h"

namespace {
constexpr float kTaxInterval = 30;
}  // namespace

void GameManager::Awake() { RegisterInstance(instance, *this); }

void GameManager::Start() {
    audioSource = gameObject().Get<AudioSource>();
    // currentGateHealth is 0 until the first attack; canLose being off keeps Update from taking
    // that for a loss.
    spawningPhaseFinished = canLose = gameWon = gameLost = false;
    Time::SetTimeScale(1);
    Show(cityPanel, false);
    Show(neutralPanel, true);
    for (const Ref<GameObject>* panel :
         {&fightingPanel, &pausePanel, &levelWonPanel, &levelLostPanel, &gateDestroyedEffect})
        Show(*panel, false);
}

void GameManager::Update() {
    taxMoney = SaveStore::GetInt(Keys::TaxAmount);
    timeTillTax -= Time::deltaTime();
    if (timeTillTax <= 0) {
        AddSilver(taxMoney);
        timeTillTax = kTaxInterval;
    }
    currentLevel = SaveStore::GetInt(Keys::Level, 1);
    // Read after the tax is paid, so the silver line shows the payment in the same frame.
    silver = SaveStore::GetInt(Keys::Silver);

    RefreshPurchaseButtons();
    RefreshResearchButtons();

    // The wave is out once the spawner has placed its last enemy of this fight.
    if (canLose && !spawningPhaseFinished) {
        if (Spawner* s = spawner.get(); s && s->finishedSpawning) spawningPhaseFinished = true;
    }
    // A fight already won is not lost by a blow that lands after its last enemy fell.
    if (currentGateHealth <= 0 && canLose && !gameLost && !gameWon) {
        LoseGame();
        gameLost = true;
    }
    // A gate that falls in the same frame as the last enemy counts as a loss, because gameLost has
    // just been set above.
    if (spawningPhaseFinished && !FindWithTag(Tags::Enemy) && !gameLost) WinGame();

    // The pool grows during preparation too, but StartAttack overwrites it. A float keeps the
    // small share each frame adds.
    commandPoints +=
        Time::deltaTime() * static_cast<float>(SaveStore::GetInt(Keys::CommandPointsRegeneration, 10));

    SetText(gateHealthText, std::to_string(currentGateHealth));
    // Rounded down, so the number shown always affords a squad of that price.
    SetText(commandPointsText, std::to_string(static_cast<long long>(std::floor(commandPoints))));
    // Tax comes every 30 s, so a minute brings it twice.
    std::string silverLine =
        std::to_string(silver) + "+" + std::to_string(Accounts::PerLevel(2, taxMoney)) + "/min";
    SetText(silverText, silverLine);
    SetText(silverText2, silverLine);
    SetText(levelText, "Wave " + std::to_string(currentLevel));

    wallLevel = SaveStore::GetInt(Keys::CastleWallLevel, 1);
    // 18 a level on a base of 82: level 1 gives 100 and level 3 gives 136.
    maxGateHealth = Accounts::PerLevel(18, wallLevel, 82);
    // The bar is scaled to the share left, so 50 of 100 gives 0.5; the casts avoid integer
    // division.
    if (GameObject* bar = gateHpBar.get())
        bar->localScale.x =
            maxGateHealth > 0 ? static_cast<float>(currentGateHealth) / static_cast<float>(maxGateHealth) : 0;
}

void GameManager::RefreshPurchaseButtons() {
    const float p = commandPoints;
    // The first four kinds follow their thresholds row by row; at exactly 600 they keep their state.
    struct Row {
        bool peasant, archer, footman, cavalry;
    };
    // The limits 75, 150, 180 and 600 repeat kPrice for kinds 0, 2, 1 and 5, so a new price has to
    // be entered here as well. With 160 points the peasant and archer can be bought, the footman
    // and cavalry cannot.
    std::optional<Row> row;
    if (p < 75)
        row = Row{false, false, false, false};
    else if (p < 150)
        row = Row{true, false, false, false};
    else if (p < 180)
        row = Row{true, true, false, false};
    else if (p < 600)
        row = Row{true, true, true, false};
    else if (p > 600)
        row = Row{true, true, true, true};
    if (row) {
        SetInteractable(purchasePeasantButton, row->peasant);
        SetInteractable(purchaseArcherButton, row->archer);
        SetInteractable(purchaseFootmanButton, row->footman);
        SetInteractable(purchaseCavalaryButton, row->cavalry);
    }
    // The kinds research sells later answer from their own price.
    SetInteractable(purchaseSpearmanButton, p >= kPrice[3]);
    SetInteractable(purchaseHalebardierButton, p >= kPrice[4]);
    SetInteractable(purchaseHeavyInfantryButton, p >= kPrice[6]);
    SetInteractable(purchaseTwohandedSwordsmanButton, p >= kPrice[7]);
    SetInteractable(purchaseKnightButton, p >= kPrice[8]);
}

void GameManager::RefreshResearchButtons() {
    // Kind 0, the peasant, is left alone because it needs no research. A flag other than 0 or 1
    // leaves its button as it was.
    for (int kind = 1; kind < kKinds && kind < static_cast<int>(purchaseButtons.size()); ++kind) {
        int flag = SaveStore::GetInt(Keys::CastleResearch[kind]);
        if (flag == 0) Show(purchaseButtons[kind], false);
        if (flag == 1) Show(purchaseButtons[kind], true);
    }
}

// One price buys up to three soldiers, one at each of the first three spawn points. The pool is
// not checked here: the disabled purchase buttons hold back a squad that costs too much. kind
// indexes kPrice directly and must be 0 to 8.
void GameManager::Purchase(int kind) {
    commandPoints -= static_cast<float>(kPrice[kind]);
    if (kind < static_cast<int>(soldierPrefab.size()) && soldierPrefab[kind]) {
        for (size_t i = 0; i < 3 && i < spawnPoints.size(); ++i)
            if (GameObject* at = spawnPoints[i].get())
                soldierPrefab[kind].Instantiate(at->position(), at->rotation());
    }
    PlayOwn(spawnSoldierAudio, 0.4f);
}

void GameManager::SpawnPeasant() { Purchase(0); }
void GameManager::SpawnFootMan() { Purchase(1); }
void GameManager::SpawnArcher() { Purchase(2); }
void GameManager::SpawnSpearman() { Purchase(3); }
void GameManager::SpawnHalebardier() { Purchase(4); }
void GameManager::SpawnCavalery() { Purchase(5); }
void GameManager::SpawnHeavyInfantry() { Purchase(6); }
void GameManager::SpawnTwoHandedSwordsman() { Purchase(7); }
void GameManager::SpawnKnight() { Purchase(8); }

void GameManager::StartAttack() {
    Time::SetTimeScale(1);
    Show(gateDestroyedEffect, false);
    PlayOwn(startFightAudio, 0.7f);
    if (king) {
        GameObject* at = kingLocation.get();
        fightObjects_.push_back(
            Ref<GameObject>(king.Instantiate(at ? at->position() : Vec3{}, at ? at->rotation() : Quat{})));
    }
    currentGateHealth = maxGateHealth;
    gateDamage_ = 0;
    // Summed in 64 bits before it is brought back to int, so large saved values do not overflow in
    // the addition. Bonus level 4, 100 starting points and a hero bonus of 20 give 3 * 4 + 100 +
    // 20 = 132.
    int points = Accounts::Saturate(
        static_cast<int64_t>(Accounts::PerLevel(3, SaveStore::GetInt(Keys::BonusCommandPointsLevel),
                                                SaveStore::GetInt(Keys::StartingCommandPoints))) +
        SaveStore::GetInt(Keys::HeroBonusCP));
    commandPoints = static_cast<float>(points);
    Log("starting command points: ", points);
    if (Spawner* s = spawner.get()) {
        // A new wave: the last fight's finished flag must not end this one at once.
        s->finishedSpawning = false;
        s->canSpawn = true;
    }
    Show(neutralPanel, false);
    Show(fightingPanel, true);
    canLose = true;
    gameWon = false;
    SpawnAttackablePart();
    // Lets this fight's outcome count one wave; LoseGame and WinGame both test and set the flag.
    substractedWave = false;
    PlayOwn(buttonAudio, 0.4f);
}

void GameManager::SpawnAttackablePart() {
    if (!attackableParts) return;
    for (size_t i = 0; i < 3 && i < attackTrans.size(); ++i)
        if (GameObject* at = attackTrans[i].get())
            fightObjects_.push_back(
                Ref<GameObject>(attackableParts.Instantiate(at->position(), at->rotation())));
    Log("spawned attackable parts");
}

// Whole points are taken off and the fraction is carried over: three blows of 0.4 add up to 1.2,
// so the third costs 1 point and about 0.2 stays. A blow of zero or less, or one on a fallen gate,
// does nothing.
void GameManager::DamageGate(float amount) {
    if (amount <= 0 || currentGateHealth <= 0) return;
    gateDamage_ += amount;
    int whole = static_cast<int>(gateDamage_);
    gateDamage_ -= static_cast<float>(whole);
    currentGateHealth = std::max(currentGateHealth - whole, 0);
}

void GameManager::LoseGame() {
    Show(fightingPanel, false);
    Show(gateDestroyedEffect, true);
    if (SoundManager* s = SoundManager::instance.get()) s->PlayGateDestroyedAudio();
    StartRoutine(ShowLossPanel());
    if (!substractedWave) {
        SubstractWAves();
        substractedWave = true;
    }
}

Routine GameManager::ShowLossPanel() {
    Time::SetTimeScale(0.3f);
    // The wait runs in scaled time, so at 0.3 this second lasts about 3.3 real ones. The slow
    // motion stays on after the panel appears; Continue sets the scale back to 1.
    co_await Wait(1);
    Show(levelLostPanel, true);
}

void GameManager::WinGame() {
    Show(fightingPanel, false);
    Time::SetTimeScale(1);
    // Update calls this every frame while the won field stays empty; without the guard the level
    // would rise each time.
    if (gameWon) return;
    gameWon = true;
    AddLevel();
    StartRoutine(ShowWinPanel());
    if (!substractedWave) {
        SubstractWAves();
        substractedWave = true;
    }
}

Routine GameManager::ShowWinPanel() {
    co_await Wait(1.4);
    if (SoundManager* s = SoundManager::instance.get()) s->PlayWinAudio();
    Show(levelWonPanel, true);
}

void GameManager::AddLevel() { SaveStore::SetInt(Keys::Level, Accounts::PerLevel(1, currentLevel, 1)); }

void GameManager::SubstractWAves() {
    // The -1 is added to the stored count, so 5 turns become 4.
    int turns = Accounts::PerLevel(1, SaveStore::GetInt(Keys::TurnsTillDungeonReset), -1);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, turns);
    Log("turns till dungeon reset: ", turns);
}

void GameManager::ClearField() {
    for (const char* tag : {Tags::Friendly, Tags::Enemy, Tags::Player})
        for (GameObject* o : FindGameObjectsWithTag(tag)) Destroy(*o);
    for (Ref<GameObject>& o : fightObjects_)
        if (GameObject* left = o.get()) Destroy(*left);
    fightObjects_.clear();
}

void GameManager::Continue() {
    Show(gateDestroyedEffect, false);
    Show(neutralPanel, true);
    Show(levelWonPanel, false);
    Show(levelLostPanel, false);
    Show(fightingPanel, false);
    Time::SetTimeScale(1);
    // Has to be cleared before the next Update: the win test there does not look at canLose, so
    // the field emptied below would pass for a victory.
    spawningPhaseFinished = false;
    // A wave still being sent ends here, so it cannot spill into the preparation.
    if (Spawner* s = spawner.get()) {
        s->StopAllRoutines();
        s->canSpawn = false;
        s->finishedSpawning = false;
    }
    StopAllRoutines();  // a result panel still on its way stays away
    ClearField();
    // StartAttack resets gameWon but not gameLost; left set, it would keep the next fight from
    // being either won or lost.
    canLose = gameWon = gameLost = false;
    PlayOwn(buttonAudio, 0.4f);
}

void GameManager::PauseGame() {
    Time::SetTimeScale(0);
    Show(fightingPanel, false);
    Show(pausePanel, true);
    Show(levelWonPanel, false);
    Show(levelLostPanel, false);
    PlayOwn(buttonAudio, 0.4f);
}

void GameManager::ResumeGame() {
    Time::SetTimeScale(1);
    Show(pausePanel, false);
    // Back to where the pause was opened: a fight's result stays on screen until Continue clears the
    // field, and a pause opened in the preparation goes back to the preparation.
    Show(levelWonPanel, gameWon);
    Show(levelLostPanel, gameLost && !gameWon);
    Show(fightingPanel, canLose && !gameWon && !gameLost);
    Show(neutralPanel, !canLose);
    PlayOwn(buttonAudio, 0.4f);
}

void GameManager::QuitGame() { Application::Quit(); }

void GameManager::ToWorldMap() {
    PlayOwn(buttonAudio, 0.4f);
    SceneManager::LoadScene(Scenes::WorldMap);
}

void GameManager::MainMenu() {
    PlayOwn(buttonAudio, 0.4f);
    ::MainMenu::Open();
}

void GameManager::collectHouseSilver() { AddSilver(taxMoney); }

void GameManager::CollectChest() {
    // 15 silver for each level, so level 4 pays 60.
    chestRewardSilver = Accounts::PerLevel(15, currentLevel);
    AddSilver(chestRewardSilver);
    std::string reward = "+";
    reward += std::to_string(chestRewardSilver);
    SetText(chestPanelText, reward);
    Show(chestPanel, true);
    Show(cityPanel, false);
}

void GameManager::CloseChestPanel() {
    Show(chestPanel, false);
    Show(cityPanel, true);
}

// Changes the store only; the silver field follows at the next Update.
void GameManager::AddSilver(int amount) { Accounts::Add(Keys::Silver, amount); }

void GameManager::PlayButtonAudio() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

void GameManager::OpenPurchasePanel(const Ref<GameObject>& panel, const Ref<UiCanvas>& canvas) {
    if (!canBuildingsBeClicked) return;
    canBuildingsBeClicked = false;
    Show(panel, true);
    if (UiCanvas* c = canvas.get()) c->interactable = false;
    PlayButtonAudio();
}

// Needs the same canvas that OpenPurchasePanel was given, or that one stays locked.
void GameManager::ClosePurchasePanel(const Ref<GameObject>& panel, const Ref<UiCanvas>& canvas) {
    canBuildingsBeClicked = true;
    Show(panel, false);
    if (UiCanvas* c = canvas.get()) c->interactable = true;
}

void GameManager::PlayOwn(const AudioClip& clip, float volume) {
    if (clip.empty()) return;
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(clip, volume);
}
