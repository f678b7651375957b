#include "city/CityCameraController.h"

#include <algorithm>

#include "city/CityBuilder.h"
#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/UiHelpers.h"

namespace {

void MoveTo(const Ref<GameObject>& object, const Ref<GameObject>& point) {
    if (!object || !point) return;
    object->SetPosition(point->position());
    object->SetRotation(point->rotation());
}

}  // namespace

int CityCameraController::PlotOfTapName(const std::string& buildingName) {
    for (const auto& row : Buildings::Table)
        if (buildingName == row.tapName) return row.plot;
    return -1;
}

void CityCameraController::Start() { SetTopDownCamera(); }

void CityCameraController::SetTopDownCamera() {
    MoveTo(camera, topDownCameraPosition);
    Show(openBuildingButton, false);
    Show(returnButton, false);
    buildingView = false;
    Show(buildingNamesCanvas, true);
}

void CityCameraController::SetCamera(int plotIndex) {
    if (plotIndex < 0 || plotIndex >= static_cast<int>(cameraPoint.size())) return;
    MoveTo(camera, cameraPoint[static_cast<size_t>(plotIndex)]);
}

void CityCameraController::ClickOnBuilding(const std::string& buildingName) {
    // A drag that ends over a building is no tap, and nothing is tapped through a viewpoint or panel.
    if (buildingView || cameraDidMove) return;
    Show(openBuildingButton, true);
    Show(returnButton, true);
    buildingView = true;
    Show(buildingNamesCanvas, false);
    int plot = PlotOfTapName(buildingName);
    if (plot < 0) return;
    SetCamera(plot);
    selectedBuildingIndex = plot;
    // The carousel takes the orientation of the tapped plot's row, as if it had been stepped there, and
    // its labels follow the selection.
    bool frontRow = plot >= kPlots / 2;
    if (frontRow != inverted) SwithFunction();
    RefreshLabels();
}

void CityCameraController::Update() {
    if (SaveStore::GetInt(Keys::TutorialProgress) <= 0 || buildingView) {
        panning_ = false;
        return;
    }
    if (Input::GetPointerDown()) {
        // A press on a control is the control's; only a press on the city itself pans it.
        panning_ = !Input::pointerOverUi();
        Vec2 p = Input::pointerPosition();
        hit_position = {p.x, p.y, 0};
        camera_position = gameObject().position();
        // Every press tells a drag from a still touch, wherever it starts: a still press on a control
        // clears what an earlier drag left, so a building focused from a control is not taken for a drag.
        cameraDidMove = false;
    }
    if (!Input::GetPointer()) return;
    Vec2 p = Input::pointerPosition();
    current_position = {p.x, p.y, 0};
    // Once beyond the dead zone the press stays a drag, even if the finger comes back to where it began.
    float deadZone = dragDeadZone * static_cast<float>(std::min(Screen::width(), Screen::height()));
    float dx = current_position.x - hit_position.x, dy = current_position.y - hit_position.y;
    if (dx * dx + dy * dy > deadZone * deadZone) cameraDidMove = true;
    if (!panning_) return;
    hit_position.z = camera_position.y;
    current_position.z = camera_position.y;
    Camera* view = Camera::main();
    if (!view) return;
    Vec3 hitWorld = view->ScreenToWorldPoint(hit_position);
    Vec3 currentWorld = view->ScreenToWorldPoint(current_position);
    float x = Mathf::Clamp(camera_position.x - (currentWorld.x - hitWorld.x), minX, maxX);
    Vec3 own = gameObject().position();
    gameObject().SetPosition({x, own.y, own.z});
}

void CityCameraController::MoveLeft() {
    if (inverted)
        selectedBuildingIndex = selectedBuildingIndex == 0 ? kPlots - 1 : selectedBuildingIndex - 1;
    else
        selectedBuildingIndex =
            selectedBuildingIndex >= kPlots - 1 ? 0 : selectedBuildingIndex + 1 + invertIndex;
    RefreshLabels();
    if (selectedBuildingIndex == 8 && !inverted) SwithFunction();
    if (selectedBuildingIndex == 7 && inverted) SwithFunction();
    FollowSelection();
}

void CityCameraController::MoveRight() {
    if (inverted)
        selectedBuildingIndex =
            selectedBuildingIndex >= kPlots - 1 ? 0 : selectedBuildingIndex + 1 + invertIndex;
    else
        selectedBuildingIndex = selectedBuildingIndex == 0 ? kPlots - 1 : selectedBuildingIndex - 1;
    RefreshLabels();
    if (selectedBuildingIndex == 15 && !inverted) SwithFunction();
    if (selectedBuildingIndex == 0 && inverted) SwithFunction();
    FollowSelection();
}

void CityCameraController::MoveCamera() { MoveLeft(); }

void CityCameraController::SwithFunction() {
    inverted = !inverted;
    if (cityBuilder) cityBuilder->buildingNamesInverted = !cityBuilder->buildingNamesInverted;
    RefreshLabels();
}

void CityCameraController::RefreshLabels() {
    if (cityBuilder) cityBuilder->SetBuildingNameText();
}

void CityCameraController::FollowSelection() {
    if (carouselMovesCamera) SetCamera(selectedBuildingIndex);
}
