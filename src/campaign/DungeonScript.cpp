/*
 * Lets the player enter the dungeon from the map: a tap opens the panel if IsOpen allows it, the
 * strength controls adjust force and cost, and StartDungeon passes the result to the next scene
 * through SaveStore. Update copies the saved silver into a field, and both AddStrenght and
 * StartDungeon work from that copy.
 */
#include "campaign/DungeonScript.h"

#include "campaign/RaidForce.h"
#include "campaign/WorldMap.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/UiHelpers.h"

// The reference set on this object wins, with the shared instance as fallback; the result can be
// null, so callers check it.
WorldMap* DungeonScript::Map() const {
    return worldMapScript ? worldMapScript.get() : WorldMap::instance.get();
}

void DungeonScript::PlayButtonAudio() {
    if (WorldMap* map = Map()) map->PlayButtonAudio();
}

bool DungeonScript::IsOpen() { return SaveStore::GetInt(Keys::TurnsTillDungeonReset) <= 0; }

void DungeonScript::Start() {
    baseStrength = Accounts::PerLevel(1, SaveStore::GetInt(Keys::HeroBonusCP), RaidForce::kBase);
    // The force starts at the base, which SubstranctStrenght also hands to RaidForce::Reduce.
    invadingForceStrenght = baseStrength;
    SetText(dungeonNameText, IsOpen() ? "Dungeon - open" : "Dungeon - closed");
}

void DungeonScript::Update() {
    SetText(defensiveForceText, "Defenders: " + std::to_string(defensiveForce));
    SetText(invadingForceStrenghtText, std::to_string(invadingForceStrenght));
    SetText(invasionCostText, "Cost: " + std::to_string(invazionCost));
    silver = SaveStore::GetInt(Keys::Silver);
}

void DungeonScript::OnTap() {
    if (!IsOpen()) return;
    OpenDungeonPanel();
    Log("Clicked");
}

void DungeonScript::OpenDungeonPanel() {
    PlayButtonAudio();
    Show(DungeonPanel, true);
    Show(Canvas, false);
    // The flag stays down until CloseDungeonPanel raises it, so each opening needs its matching
    // close.
    if (WorldMap* map = Map()) map->canBuildingPanelBeOpened = false;
}

void DungeonScript::CloseDungeonPanel() {
    PlayButtonAudio();
    Show(DungeonPanel, false);
    Show(Canvas, true);
    if (WorldMap* map = Map()) map->canBuildingPanelBeOpened = true;
}

void DungeonScript::AddStrenght() {
    if (RaidForce::Add(invadingForceStrenght, invazionCost, costToAddStrenght, silver)) PlayButtonAudio();
}

void DungeonScript::SubstranctStrenght() {
    if (RaidForce::Reduce(invadingForceStrenght, invazionCost, costToAddStrenght, baseStrength))
        PlayButtonAudio();
}

void DungeonScript::StartDungeon() {
    PlayButtonAudio();
    // Everything is saved before the load, because the fields here belong to the scene being left.
    // With 500 silver and a cost of 300, 200 is stored.
    SaveStore::SetInt(Keys::Silver, Accounts::Saturate(static_cast<int64_t>(silver) - invazionCost));
    SaveStore::SetInt(Keys::InvasionDifficulty, invasionDifficulty);
    SaveStore::SetInt(Keys::DefendersCount, defensiveForce);
    SaveStore::SetInt(Keys::InvasionCommandPoints, invadingForceStrenght);
    // No village: the raid's win conquers none.
    SaveStore::SetInt(Keys::VillageToBeInvaded, 0);
    SceneManager::LoadScene(Scenes::VillageScene);
}
