#pragma once
// The pause menu's sound settings: the master volume of every sound and a mute switch, both kept in
// the save so the next start sounds as the player left it (the front end applies them at start); and
// the save's panel, whose controls do what the front end does with files (platform/SaveFiles.h).
#include "core/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"

class PauseMenu : public Component {
public:
    static constexpr const char* kMasterVolumeKey = Keys::SettingsMasterVolume;
    static constexpr const char* kMutedKey = Keys::SettingsMuted;

    Ref<Slider> masterVolumeSlider;
    Ref<Text> muteText;  // the mute control's caption: "Sound: on" or "Sound: off"

    // The menu shows the settings as they are whenever it opens; the game stands still behind it, so the
    // save's journal goes into its main file now rather than during play.
    void OnEnable() override {
        Refresh();
        SaveStore::Checkpoint();
    }

    // The title, waiting for the player's choice (Play back into the city, or the castle).
    void MainMenu();

    // The save's own panel: export, import, report a problem, and one line saying what came of it.
    Ref<GameObject> savePanel;
    Ref<Text> saveLine;
    void OpenSavePanel();
    void CloseSavePanel();
    void ExportSave();
    void ImportSave();
    void ReportProblem();
    // The recording switch, shown where the front end has one (platform/SaveFiles.h).
    Ref<GameObject> recordingSwitch;
    Ref<Text> recordingText;
    void ToggleRecording();
    void RefreshRecording();

    void ToggleMute();
    void SetMasterVolume(float volume);
    void Refresh();
};
