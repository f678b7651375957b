/*
 * Lets the player size and pay for a raid on one village. Start sets the conquered state and the
 * base strength, the panel's buttons change strength and price together through RaidForce, and
 * StartConquer stores the result for the raid's scene. Opening and closing the panel take and
 * release the map's canBuildingPanelBeOpened lock, so the two must stay paired.
 */
#include "campaign/VillageScript.h"

#include "campaign/RaidForce.h"
#include "campaign/WorldMap.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/UiHelpers.h"

WorldMap* VillageScript::Map() const {
    // A map set on the village comes first; the registered instance is the fallback, and it may be
    // null, so callers check the result.
    return worldMapScript ? worldMapScript.get() : WorldMap::instance.get();
}

void VillageScript::PlayButtonAudio() {
    if (WorldMap* map = Map()) map->PlayButtonAudio();
}

void VillageScript::Start() {
    if (villageId >= 1 && villageId <= 13) {
        int flag = SaveStore::GetInt(Keys::VillageConquered(villageId));
        // A stored value other than 0 or 1 leaves the configured state as it is, as does a
        // villageId outside 1 to 13.
        if (flag == 1) conquered = true;
        if (flag == 0) conquered = false;
    }
    // The hero's bonus counts one for one: a bonus of 20 gives 120, which is also the floor for
    // reductions.
    baseStrength = Accounts::PerLevel(1, SaveStore::GetInt(Keys::HeroBonusCP), RaidForce::kBase);
    invadingForceStrenght = baseStrength;
    Show(blueBorder, conquered);
    Show(redBorder, !conquered);
}

void VillageScript::Update() {
    SetText(defensiveForceText, "Defensive force: " + std::to_string(defensiveForce));
    SetText(invadingForceStrenghtText, "Invading strenght: " + std::to_string(invadingForceStrenght));
    SetText(invasionCostText, "Cost: " + std::to_string(invazionCost));
    // Read again on each frame, because AddStrenght and StartConquer work from this field and not
    // from the store.
    silver = SaveStore::GetInt(Keys::Silver);
}

void VillageScript::OnTap() {
    WorldMap* map = Map();
    if (map && !map->canBuildingPanelBeOpened) return;
    OpenVillagePanel();
    Log("Clicked");
}

void VillageScript::OpenVillagePanel() {
    Show(conquered ? conqueredVillagePanel : unconqueredVillagePanel, true);
    Show(Canvas, false);
    if (WorldMap* map = Map()) map->canBuildingPanelBeOpened = false;
    PlayButtonAudio();
}

void VillageScript::CloseVillagePanel() {
    Show(conqueredVillagePanel, false);
    Show(unconqueredVillagePanel, false);
    Show(Canvas, true);
    if (WorldMap* map = Map()) map->canBuildingPanelBeOpened = true;
    PlayButtonAudio();
}

void VillageScript::AddStrenght() {
    // From strength 100, cost 100 and step 100, a step needs 200 silver and leaves 150, 200 and
    // 200. The next needs 400 and leaves 200, 400 and 300.
    if (RaidForce::Add(invadingForceStrenght, invazionCost, costToAddStrenght, silver)) PlayButtonAudio();
}

void VillageScript::SubstranctStrenght() {
    if (RaidForce::Reduce(invadingForceStrenght, invazionCost, costToAddStrenght, baseStrength))
        PlayButtonAudio();
}

void VillageScript::StartConquer() {
    PlayButtonAudio();
    // Charged as it stands, even below zero: the price was shown and the force chosen.
    SaveStore::SetInt(Keys::Silver, Accounts::Saturate(static_cast<int64_t>(silver) - invazionCost));
    SaveStore::SetInt(Keys::InvasionDifficulty, invasionDifficulty);
    SaveStore::SetInt(Keys::DefendersCount, defensiveForce);
    SaveStore::SetInt(Keys::InvasionCommandPoints, invadingForceStrenght);
    SaveStore::SetInt(Keys::VillageToBeInvaded, villageId);
    SceneManager::LoadScene(Scenes::VillageScene);
}
