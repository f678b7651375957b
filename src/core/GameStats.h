#pragma once
// Writes the first-run values once per installation, when its object starts.
#include "platform/GameObject.h"

class GameStats : public Component {
public:
    void Start() override;
    void SetStandardGameStats();
};
