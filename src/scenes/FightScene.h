#pragma once
// The gate defence's scene content: the builder steps, and the small display components that only
// this scene's screens use (tests reach them through the scene).
#include "platform/GameObject.h"
#include "platform/Ui.h"

class AllySpawner;

// A deploy control's price: the deployment's price for its kind, or a dash while nothing is equipped.
class DeployPrice : public Component {
public:
    Ref<AllySpawner> ally;
    float AllySpawner::*cost = nullptr;
    Ref<Text> text;
    void LateUpdate() override;
};
