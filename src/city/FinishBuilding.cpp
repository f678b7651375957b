/*
 * Counts a construction site down and then completes its building exactly once per showing.
 * OnEnable rearms the timer, and Update does the completion in the first frame that brings it to
 * zero or below.
 */
#include "city/FinishBuilding.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "services/SoundManager.h"

void FinishBuilding::OnEnable() {
    timer = kConstructionTime;
    isBuilt = false;
    if (CityBuilder* city = CityBuilder::instance.get()) city->HideNavigationButtons();
}

void FinishBuilding::Update() {
    if (isBuilt) return;
    timer -= Time::deltaTime();  // stretches and stops with the time scale
    if (timer > 0) return;

    if (finishedBuilding) finishedBuilding->SetActive(true);
    SaveStore::SetString(buildingNameLevel, Buildings::Built);
    if (animator) animator->SetEnabled(true);
    isBuilt = true;
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayFinishBuildingAudio();
    if (aurora) aurora.Instantiate(gameObject().position(), gameObject().rotation());
    gameObject().SetActive(false);
    // Still runs after the site is deactivated, because SetActive does not end the current call.
    Accounts::Add(buildingName + Buildings::LevelSuffix, 1);
}
