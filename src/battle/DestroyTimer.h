#pragma once
// A short-lived object (an impact effect, a hit spark) that removes itself `timer` seconds after it starts.
#include "platform/GameObject.h"

class DestroyTimer : public Component {
public:
    float timer = 1;

    void Start() override;
};
