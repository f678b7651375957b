/*
 * Runs a timed chest from one stored opening time. Start loads that time and turns the button off
 * if the wait is still running. Update then counts down until the button comes back on, and
 * ChestClick stores a new time, which restarts the cycle.
 */
#include "city/Chest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/GameManager.h"
#include "platform/Clock.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

void Chest::Start() {
    if (!chestButton) chestButton = gameObject().Get<Button>();
    // Absent or unreadable counts as 0: long ago, so the chest is ready.
    lastChestOpen = Clock::ParseTicks(SaveStore::GetString(kLastChestOpen));
    if (!IsChestReady()) SetInteractable(chestButton, false);
}

double Chest::RemainingSeconds() const {
    uint64_t now = Clock::NowTicks();
    // A clock set back before the last opening has waited nothing yet.
    double elapsedMs = now > lastChestOpen ? static_cast<double>((now - lastChestOpen) / 10000) : 0.0;
    // Ticks divided by 10000 give milliseconds: with msToWait 36000 and 10000 ms elapsed, 26 s
    // remain. The result goes negative once the wait is over.
    return (static_cast<double>(msToWait) - elapsedMs) / 1000;
}

// Also writes "Ready" to the timer as a side effect; exactly 0 s left still counts as waiting.
bool Chest::IsChestReady() {
    if (RemainingSeconds() >= 0) return false;
    SetText(chestTimer, "Ready");
    return true;
}

std::string Chest::TimerText(double seconds) {
    // Rounds to the nearest second, so 3724.6 s reads "1h 02m 05s", and negative input shows as
    // zero.
    long long whole = std::llround(std::max(seconds, 0.0));
    char text[48];
    std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", whole / 3600, whole % 3600 / 60, whole % 60);
    return text;
}

void Chest::Update() {
    Button* control = chestButton.get();
    // The button's own flag is the state: once it is on, polling stops until ChestClick turns it
    // off.
    if (!control || control->interactable) return;
    if (IsChestReady())
        control->interactable = true;
    else
        SetText(chestTimer, TimerText(RemainingSeconds()));
}

void Chest::ChestClick() {
    lastChestOpen = Clock::NowTicks();
    SaveStore::SetString(kLastChestOpen, Clock::TicksText(lastChestOpen));
    SetInteractable(chestButton, false);
    if (GameManager* manager = gameManager ? gameManager.get() : GameManager::instance.get())
        manager->CollectChest();
}
