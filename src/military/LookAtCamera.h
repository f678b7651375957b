#pragma once
// A flat piece of the world (a banner, a sign, a puff of dust) kept facing the viewer: each frame it
// turns to face back along the main camera's view, upright as the camera is.
#include "platform/Camera.h"
#include "platform/GameObject.h"

class LookAtCamera : public Component {
public:
    Ref<Camera> m_MainCamera;  // found when the object starts; while there is none it stays as it is

    void Start() override;
    void Update() override;
};
