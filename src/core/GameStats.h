#pragma once
// Writes the first-run values once per installation, when its object starts.
#include <string>
#include <vector>

#include "platform/GameObject.h"

class GameStats : public Component {
public:
    void Start() override;
    void SetStandardGameStats();
    // The keys of the first-run table, in the order they are written.
    static std::vector<std::string> StandardKeys();
};
