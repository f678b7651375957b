#include "battle/FightSceneTutorial.h"

#include "battle/FightManager.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

void FightSceneTutorial::Start() {
    tutorialProgress = SaveStore::GetInt(Keys::FightSceneTutorialProgress, 0);
}

void FightSceneTutorial::SetProgress(int value) {
    tutorialProgress = value;
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, value);
}

void FightSceneTutorial::ShowReturnToCityButton() {
    SetProgress(8);
    if (GameObject* b = realReturnToCityButton.get()) b->SetActive(true);
}

void FightSceneTutorial::Reset() { SetProgress(0); }

void FightSceneTutorial::AddCommandPoints(int amount) {
    if (FightManager* manager = FightManager::instance.get()) manager->AddCommandPoints(amount);
}
