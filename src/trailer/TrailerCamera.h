#pragma once
// The trailer's camera: it stands where it is placed and turns toward `currentTarget`, at most
// `cameraRotateSpeed` degrees a second, while its timetable changes the target and gives the
// director its cues: at 4.5 s the first target and the enemy's march, 3.5 s later the second
// target, 1.2 s after that the peasants' flight.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"

class TrailerCamera : public Component {
public:
    Ref<GameObject> currentTarget;         // the placement looked at
    std::vector<Ref<GameObject>> targets;  // at least two; an index past the list leaves the view as it is
    int targetToChangeTo = 0;
    float waitTargetChangeTime = 4.5f;
    float cameraRotateSpeed = 42;  // degrees a second

    void Start() override;
    void Update() override;

private:
    Routine Timetable();
    void LookAt(int index);
};
