#pragma once
// The battle's three speed controls: 1×, 2× and 3× game time. The control of the speed in force is
// the one that cannot be pressed.
#include <array>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameSpeed : public Component {
public:
    std::array<Ref<Button>, 3> speedButton;

    void Start() override { SetSpeed1(); }
    void SetSpeed1() { Set(0); }
    void SetSpeed2() { Set(1); }
    void SetSpeed3() { Set(2); }

private:
    void Set(int index);
};
