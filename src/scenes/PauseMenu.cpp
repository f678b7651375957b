#include "scenes/PauseMenu.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/SaveStore.h"
#include "services/MainMenu.h"

void PauseMenu::MainMenu() { ::MainMenu::Open(); }

void PauseMenu::ToggleMute() {
    bool muted = !Audio::muted();
    Audio::SetMuted(muted);
    SaveStore::SetInt(kMutedKey, muted ? 1 : 0);
    Refresh();
}

void PauseMenu::SetMasterVolume(float volume) {
    volume = std::clamp(volume, 0.f, 1.f);
    Audio::SetMasterVolume(volume);
    SaveStore::SetFloat(kMasterVolumeKey, volume);
}

void PauseMenu::Refresh() {
    // Set directly rather than through SetValue: showing the volume is no change to save.
    if (Slider* slider = masterVolumeSlider.get()) slider->value = Audio::masterVolume();
    if (Text* text = muteText.get()) text->text = Audio::muted() ? "Sound: off" : "Sound: on";
}
