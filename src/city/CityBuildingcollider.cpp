/*
 * Taps are ignored until stored tutorial progress reaches 12, then passed to the camera controller
 * by name.
 */
#include "city/CityBuildingcollider.h"

#include "city/CityCameraController.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

void CityBuildingcollider::OnTap() {
    if (SaveStore::GetInt(Keys::TutorialProgress) <= 11) return;
    if (cityCameraController) cityCameraController->ClickOnBuilding(buildingName);
}
