#pragma once
// The city camera: a top-down overview the player pans sideways by dragging, and a fixed viewpoint in
// front of each building (building view). A tap on a building moves to its viewpoint and selects its
// plot; the carousel of 16 plot positions steps the selection from plot to plot.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

class CityBuilder;

class CityCameraController : public Component {
public:
    std::vector<Ref<GameObject>> cameraPoint;  // viewpoint per plot index; entries 0–13 are used
    Ref<GameObject> camera;                    // the camera the viewpoints move
    int selectedBuildingIndex = 0;             // 0–15; building panels open for this plot
    Ref<CityBuilder> cityBuilder;
    bool inverted = false;                         // carousel orientation
    int invertIndex = 0;                           // extra step when the carousel advances
    float minX = 0, maxX = 0;                      // the pan along world X stays within these
    float minY = 0, maxY = 0, minZ = 0, maxZ = 0;  // kept with the scene; the pan never changes Y or Z
    Vec3 hit_position, current_position, camera_position;
    Ref<GameObject> topDownCameraPosition;
    // Building-view controls: the enter control, and the return control (with the carousel that
    // belongs to building view).
    Ref<GameObject> openBuildingButton, returnButton;
    bool buildingView = false;  // a viewpoint or a modal panel is up: no pan, no taps
    bool topDownView = false;
    Ref<GameObject> buildingNamesCanvas;  // the name labels over the overview
    // The pointer wandered beyond the dead zone since it was pressed: the press is a drag, not a tap.
    bool cameraDidMove = false;
    // How far a press may wander, as a share of the screen's shorter side, and still be a still touch: a
    // fingertip wobbles a few pixels on any tap. The pan follows the finger all the same.
    float dragDeadZone = 0;
    // Stepping the carousel also moves the camera to the new plot's viewpoint, when it has one.
    bool carouselMovesCamera = false;

    void Start() override;
    void Update() override;

    void ClickOnBuilding(const std::string& buildingName);
    void SetCamera(int plotIndex);
    void SetTopDownCamera();
    void MoveLeft();
    void MoveRight();
    void MoveCamera();  // the same as MoveLeft
    void SwithFunction();

    // The plot a tap name selects, or -1 for a name outside the table.
    static int PlotOfTapName(const std::string& buildingName);

    static constexpr int kPlots = 16;

private:
    void RefreshLabels();
    void FollowSelection();
    bool panning_ = false;  // the current press started on the city, not on a control
};
