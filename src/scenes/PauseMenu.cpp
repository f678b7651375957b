/*
 * Applies the sound settings and runs the save panel's controls. A sound change goes to Audio
 * first and then to SaveStore, while Refresh reads the widgets' state back from Audio. Each file
 * operation returns a line of text, which Say shows in the panel. A widget whose reference is
 * empty is skipped.
 */
#include "scenes/PauseMenu.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/SaveFiles.h"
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
    // Clamped before both uses, so 1.3 is played and saved as 1.
    volume = std::clamp(volume, 0.f, 1.f);
    Audio::SetMasterVolume(volume);
    SaveStore::SetFloat(kMasterVolumeKey, volume);
}

void PauseMenu::Refresh() {
    // Set directly rather than through SetValue: showing the volume is no change to save.
    if (Slider* slider = masterVolumeSlider.get()) slider->value = Audio::masterVolume();
    if (Text* text = muteText.get()) text->text = Audio::muted() ? "Sound: off" : "Sound: on";
}

namespace {
// With both texts present, `what` stands above the keeping line; with one empty, the other stands
// alone without a blank line.
void Say(Ref<Text>& line, const std::string& what) {
    if (Text* text = line.get()) {
        const std::string keeping = SaveFiles::KeepingLine();
        text->text = keeping.empty() ? what : what.empty() ? keeping : what + "\n" + keeping;
    }
}
}  // namespace

void PauseMenu::OpenSavePanel() {
    if (GameObject* panel = savePanel.get()) panel->SetActive(true);
    RefreshRecording();
    Say(saveLine, "");
}

void PauseMenu::CloseSavePanel() {
    if (GameObject* panel = savePanel.get()) panel->SetActive(false);
}

void PauseMenu::ExportSave() { Say(saveLine, SaveFiles::Export()); }
void PauseMenu::ImportSave() { Say(saveLine, SaveFiles::Import()); }
void PauseMenu::ReportProblem() { Say(saveLine, SaveFiles::Report()); }
void PauseMenu::ToggleRecording() {
    Say(saveLine, SaveFiles::ToggleRecording());
    // Must follow the toggle, so that the caption read is the new one.
    RefreshRecording();
}

// An empty caption hides the switch. SetActive is called only on a change: a visible switch with
// an empty caption compares true with true and is hidden.
void PauseMenu::RefreshRecording() {
    const std::string caption = SaveFiles::RecordingCaption();
    if (GameObject* control = recordingSwitch.get())
        if (control->activeSelf() == caption.empty()) control->SetActive(!caption.empty());
    if (Text* text = recordingText.get())
        if (!caption.empty() && text->text != caption) text->text = caption;
}
