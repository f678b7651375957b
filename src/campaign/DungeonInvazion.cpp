/*
 * Runs a raid from its first frame to a win or a loss. Start reads the difficulty, the number of
 * defenders and the command points from the save store, places the hero and launches
 * SpawnDefenders. While that routine brings defenders in, Update judges the outcome from the
 * tagged units left on the field, pays the tax and refreshes the deploy buttons, and Deploy turns
 * points into soldiers. stageWon and stageLost act as latches: once either is set, no outcome is
 * judged again and deploying stops.
 */
#include "campaign/DungeonInvazion.h"

#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/MainMenu.h"

namespace {
// The highest draw of each defender index, by difficulty 1–8. The draws the raid table leaves to no
// kind (651–700 at 4, 451–460 at 6) are split between their neighbours.
const std::vector<std::vector<int>> kUpperDraws = {
    {999},
    {800, 999},
    {550, 850, 999},
    {450, 675, 900, 999},
    {380, 630, 820, 910, 999},
    {350, 455, 660, 830, 955, 999},
    {370, 480, 590, 700, 840, 955, 999},
    {380, 515, 600, 770, 860, 930, 975, 999},
};
constexpr int kDungeonClosedFor = 10;

struct Item {
    const char* text;
    const char* key;
    int amount;
};
// The row order is shared with the pictures array in Win: health, damage, regeneration. Reordering
// one without the other would show the wrong picture for the item paid.
constexpr Item kItems[3] = {
    {"You have found elixir of health, hero +4 max hp", Keys::KingHealth, 4},
    {"You have found mistic sword, hero damage +1", Keys::KingDamage, 1},
    {"You have found ring of regeneration, hero regeneration +1/2sec", Keys::HeroRegen, 1},
};
}  // namespace

// Returns the first index whose upper bound is not below the draw, so each row must rise and its
// bounds are inclusive. At difficulty 3 a draw of 600 passes 550, fits under 850 and gives index
// 1. Each row ends at 999, which covers every draw SpawnDefenders makes.
int DungeonInvazion::DefenderIndex(int difficulty, int draw, int previous) {
    if (difficulty < 1 || difficulty > 8) return previous;
    const std::vector<int>& bounds = kUpperDraws[difficulty - 1];
    for (size_t i = 0; i < bounds.size(); ++i)
        if (draw <= bounds[i]) return static_cast<int>(i);
    return previous;
}

// Does no range check: item must be 0, 1 or 2.
const char* DungeonInvazion::RewardText(int item) { return kItems[item].text; }

void DungeonInvazion::Awake() { RegisterInstance(instance, *this); }

void DungeonInvazion::Start() {
    // After a castle loss the clock runs at 0.3; the raid starts at normal speed like every battle.
    Time::SetTimeScale(1);
    taxMoney = SaveStore::GetInt(Keys::TaxAmount);
    finishedSpawning = false;
    invasionDifficulty = SaveStore::GetInt(Keys::InvasionDifficulty);
    defendersCount = SaveStore::GetInt(Keys::DefendersCount);
    commandPoints = SaveStore::GetInt(Keys::InvasionCommandPoints);
    // The hero leads the raid from the road's end, fighting with its figures from the castle.
    if (kingPrefab && !king) {
        // Without a location the hero is placed at the origin, unturned.
        GameObject* at = kingLocation.get();
        king = Ref<GameObject>(
            kingPrefab.Instantiate(at ? at->position() : Vec3{}, at ? at->rotation() : Quat{}));
    }
    StartRoutine(SpawnDefenders());
}

// Brings the defenders in one at a time, each at a randomly picked spawn point. With the default
// delay, five defenders are out after 1 + 5 × 0.8 = 5 seconds. With none to bring, the loop is
// skipped and the raid can be won right after the first wait.
Routine DungeonInvazion::SpawnDefenders() {
    co_await Wait(1);
    int n = defendersCount;
    for (int i = 0; i < n; ++i) {
        GameObject* at = nullptr;
        if (!enemySpawnpoint.empty())
            at = enemySpawnpoint[static_cast<size_t>(
                                     Random::Range(0, static_cast<int>(enemySpawnpoint.size())))]
                     .get();
        co_await Wait(spawnDelay);
        enemySpawnIndex = DefenderIndex(invasionDifficulty, Random::Range(0, 1000), enemySpawnIndex);
        // A kind without a template makes no unit but still uses up its turn in the count.
        if (enemySpawnIndex < static_cast<int>(enemySpawns.size()) && enemySpawns[enemySpawnIndex])
            enemySpawns[enemySpawnIndex].Instantiate(at ? at->position() : Vec3{},
                                                     at ? at->rotation() : Quat{});
    }
    finishedSpawning = true;
}

void DungeonInvazion::Update() {
    SetText(commandPointsText, "Command points " + std::to_string(commandPoints));
    // An empty field counts as a win only once spawning has finished; otherwise the gap before the
    // first defender, or between two of them, would end the raid. This test runs before the one
    // for a loss, so if both sides are gone in the same frame the raid is won.
    if (finishedSpawning && !stageWon && !stageLost && FindGameObjectsWithTag(Tags::Enemy).empty()) Win();
    // The player's soldiers carry "Player"; with none left and too few points for a squad, it is lost.
    if (commandPoints <= 74 && !stageWon && !stageLost && FindGameObjectsWithTag(Tags::Player).empty())
        Lose();
    timeTillTax -= Time::deltaTime();
    if (timeTillTax <= 0) {
        // The amount was read once in Start, so a change to the stored tax during the raid has no
        // effect on it.
        Accounts::Add(Keys::Silver, taxMoney);
        timeTillTax = 30;
    }
    RefreshButtons();
}

void DungeonInvazion::RefreshButtons() {
    // Starts at 1, so the peasant's holder at index 0 is left as the scene has it. A research flag
    // other than 0 or 1 leaves its holder unchanged.
    for (int pos = 1; pos < 9 && pos < static_cast<int>(purchaseButtons.size()); ++pos) {
        int flag = SaveStore::GetInt(Keys::CastleResearch[pos]);
        if (flag == 1) Show(purchaseButtons[pos], true);
        if (flag == 0) Show(purchaseButtons[pos], false);
    }
    // The order must match the kind indices of kCost and kAnswersFrom, because the loop below
    // pairs them by position.
    const Ref<Button>* buttons[kKinds] = {&purchasePeasantButton,       &purchaseFootmanButton,
                                          &purchaseArcherButton,        &purchaseSpearmanButton,
                                          &purchaseHalebardierButton,   &purchaseCavalaryButton,
                                          &purchaseHeavyInfantryButton, &purchaseTwohandedSwordsmanButton,
                                          &purchaseKnightButton};
    for (int kind = 0; kind < kKinds; ++kind)
        SetInteractable(*buttons[kind], commandPoints >= kAnswersFrom[kind]);
}

// One payment brings a squad of up to three, one soldier at each of the first three friendly spawn
// points. With 200 points a footman squad costs 180 and leaves 20, too few for another squad, so
// the raid is lost once the last soldier falls.
void DungeonInvazion::Deploy(const Template& soldier, int kind) {
    if (commandPoints < kCost[kind] || stageWon || stageLost) return;
    commandPoints -= kCost[kind];
    if (!soldier) return;
    for (size_t i = 0; i < 3 && i < friendlySpawnpoint.size(); ++i)
        if (GameObject* at = friendlySpawnpoint[i].get()) soldier.Instantiate(at->position(), at->rotation());
}

void DungeonInvazion::SpawnPeasant() { Deploy(peasant, 0); }
void DungeonInvazion::SpawnFootman() { Deploy(footman, 1); }
void DungeonInvazion::SpawnArcher() { Deploy(archer, 2); }
void DungeonInvazion::SpawnSpearman() { Deploy(spearman, 3); }
void DungeonInvazion::SpawnHalebardier() { Deploy(halebardier, 4); }
void DungeonInvazion::SpawnCavalery() { Deploy(cavalery, 5); }
// Uses index 7 because 6 is the heavy infantry, which has no deploy method.
void DungeonInvazion::SpawnTwohandedSwordsman() { Deploy(twohandedSwordsman, 7); }

void DungeonInvazion::Win() {
    // Keeps the next Update from winning again and paying a second item.
    stageWon = true;
    Show(invasionWonPanel, true);
    Show(fightPanel, false);
    // One draw picks the picture, the stored bonus and the text, so the three agree.
    int item = Random::Range(0, 3);
    const Ref<GameObject>* pictures[3] = {&hpImg, &damageImg, &regenImg};
    for (int i = 0; i < 3; ++i) Show(*pictures[i], i == item);
    Accounts::Add(kItems[item].key, kItems[item].amount);
    SetText(rewardText, kItems[item].text);
    Log(kItems[item].text);
    // The village raided is the map's to show from now on; the dungeon's raid names none.
    int village = SaveStore::GetInt(Keys::VillageToBeInvaded);
    if (village >= 1 && village <= 13) SaveStore::SetInt(Keys::VillageConquered(village), 1);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, kDungeonClosedFor);
    Log("turn left till reset:", kDungeonClosedFor);
}

// Closes the dungeon for as long as a win does, but pays nothing and marks no village.
void DungeonInvazion::Lose() {
    stageLost = true;
    Show(invasionLostPanel, true);
    Show(fightPanel, false);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, kDungeonClosedFor);
}

void DungeonInvazion::OpenPausePanel() {
    Time::SetTimeScale(0);
    Show(pausePanel, true);
    Show(fightPanel, false);
}

void DungeonInvazion::ClosePausePanel() {
    Time::SetTimeScale(1);
    Show(pausePanel, false);
    // After a win or a loss the fight panel stays hidden, as the result panel has taken its place.
    if (!stageWon && !stageLost) Show(fightPanel, true);
}

void DungeonInvazion::Continue() {
    // The pause sets the clock to 0, so it is put back before the map loads.
    Time::SetTimeScale(1);
    SceneManager::LoadScene(Scenes::WorldMap);
}

// The leading :: reaches the MainMenu outside this class, whose name this method hides.
void DungeonInvazion::MainMenu() { ::MainMenu::Open(); }
