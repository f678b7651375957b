#pragma once
// A building's tap area in the city: once the tutorial has handed the city over, a tap focuses the
// camera on the building and selects its plot.
#include <string>

#include "platform/GameObject.h"

class CityCameraController;

class CityBuildingcollider : public Component {
public:
    Ref<CityCameraController> cityCameraController;
    std::string buildingName;  // the tap name: "farm", "house", ...

    void OnTap() override;
};
