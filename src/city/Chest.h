#pragma once
// The castle's chest: ready once its wait has passed since it was last taken; taking it pays silver
// through the castle manager and starts the wait again.
#include <cstdint>
#include <string>

#include "core/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class Chest : public Component {
public:
    static constexpr const char* kLastChestOpen = Keys::LastChestOpen;

    float msToWait = 36000;  // configured in the scene
    Ref<Text> chestTimer;
    Ref<Button> chestButton;
    uint64_t lastChestOpen = 0;
    Ref<GameManager> gameManager;

    void Start() override;
    void Update() override;

    bool IsChestReady();
    void ChestClick();

    // "1h 02m 05s" for 3725 s.
    static std::string TimerText(double seconds);

private:
    double RemainingSeconds() const;
};
