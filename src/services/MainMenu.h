#pragma once
// The title as the game's main menu. At launch a returning player's title moves on into the city by
// itself; opened from a pause menu ("Main menu") it waits for the player's choice instead. The wish
// is kept in memory only, so the next launch starts as usual whatever screen the game was left on.
#include "core/Vocabulary.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace MainMenu {
inline bool& WaitRequested() {
    static bool requested = false;
    return requested;
}
// Loads the title, which then waits for a choice. The title waits in game time, so a menu opened from
// a paused screen runs the clock again first.
inline void Open() {
    WaitRequested() = true;
    Time::SetTimeScale(1);
    SceneManager::LoadScene(Scenes::Start);
}
// Whether the title should wait; the wish is used up by the title that reads it.
inline bool TakeWaitRequest() {
    bool requested = WaitRequested();
    WaitRequested() = false;
    return requested;
}
}  // namespace MainMenu
