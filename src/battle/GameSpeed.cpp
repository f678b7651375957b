/*
 * Sets time scale to index + 1: index 1 gives 2× and disables the second button.
 */
#include "battle/GameSpeed.h"

#include "platform/Time.h"

void GameSpeed::Set(int index) {
    Time::SetTimeScale(static_cast<float>(index + 1));
    for (int i = 0; i < 3; ++i)
        if (Button* b = speedButton[static_cast<size_t>(i)].get()) b->interactable = i != index;
}
