#include "city/Advisor.h"

#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
// The advisor's own progress: 0 while it still has its first message to give.
constexpr const char* kTutorialStage = "TutorialStage";
}  // namespace

void Advisor::Start() {
    tutorialStage = SaveStore::GetInt(kTutorialStage);
    if (tutorialStage != 0) {
        advisorHasMessage = false;
        Show(advisor, false);
    } else {
        advisorHasMessage = true;
    }
}

void Advisor::ShowAdvisorCanvas() {
    tutorialStage = SaveStore::GetInt(kTutorialStage);
    if (tutorialStage == 0) advisorHasMessage = true;
    if (!advisorHasMessage) return;
    Show(gameplayCanvas, false);
    Show(advisorCanvas, true);
}

void Advisor::ShowGamePlayCanvas() {
    Show(advisorCanvas, false);
    Show(gameplayCanvas, true);
}

void Advisor::AdvisorInteract() {
    if (tutorialStage != 0) return;
    if (CityCameraController* view = cityCameraController.get()) {
        // The keep's viewpoint as a tap on the keep gives it: the plot selected, so the panel that opens
        // is the keep's, and the building view's way back to the overview ready behind it.
        view->buildingView = false;
        view->cameraDidMove = false;
        view->ClickOnBuilding("keep");
        if (view->selectedBuildingIndex != kKeepPlot) view->SetCamera(kKeepPlot);
    }
    if (CityBuilder* city = CityBuilder::instance.get()) {
        city->ClosePreviousCanvas();
        city->OpenBuildingCanvas();
    }
    Show(gameplayCanvas, false);
    Show(advisorCanvas, false);
}
