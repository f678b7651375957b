#pragma once
// A construction site: it completes its building 3 s of game time after it is shown. Completion shows
// the finished stage, marks the state "built", raises the level by 1, plays the finished cue and
// sends up one aurora over the plot.
#include <string>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

class FinishBuilding : public Component {
public:
    float timer = 3;  // seconds left; set to 3 each time the site is shown
    bool isBuilt = false;
    std::string buildingNameLevel;  // the building's state key, e.g. "farmState"
    std::string buildingName;       // its level key without "Level", e.g. "farm"
    Ref<GameObject> finishedBuilding;
    Template aurora;
    Ref<Animator> animator;

    static constexpr float kConstructionTime = 3;

    void OnEnable() override;
    void Update() override;
};
