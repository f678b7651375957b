#pragma once
// What the pause menu's save controls do, which differs by front end: the desktop writes and reads files
// beside the save, the browser downloads the export and opens the file picker. Each returns the one line
// the menu shows. The headless default (tests, the driver) is the desktop's, in the store's folder.
#include <functional>
#include <string>

#include "platform/Clock.h"

namespace SaveFiles {

struct Handlers {
    std::function<std::string()> exportSave;
    std::function<std::string()> importSave;
    std::function<std::string()> reportProblem;
    // Whether the save may be thrown away by the system (the browser without persistent storage), and
    // the line the menu says about it; empty: nothing to say.
    std::function<std::string()> keepingLine;
    // The recording switch, where play is recorded only when the player asks (the browser): its caption,
    // empty where there is no switch (the desktop records every game), and what turning it says.
    std::function<std::string()> recordingCaption;
    std::function<std::string()> toggleRecording;
};
void Set(Handlers handlers);  // empty members keep the default
void Reset();

std::string Export();
std::string Import();
std::string Report();
std::string KeepingLine();
std::string RecordingCaption();
std::string ToggleRecording();

// "merlon-report-YYYYMMDD-HHMMSS.txt" of a local time: a report's file, the recording with its
// starting save, as merlon-drive --replay and merlon --replay read it.
std::string ReportFileName(const DateTime& local);

// The folder the desktop's import reads: FOLDER/import beside the save.
std::string ImportFolder();
// The desktop's own: an export beside the save; the newest .json file in ImportFolder() imported (the
// game then starts again from its first scene); the recording so far with its starting save, beside
// the save as merlon-report-YYYYMMDD-HHMMSS.txt.
std::string ExportBesideTheSave();
std::string ImportFromTheFolder();
std::string ReportBesideTheSave();

}  // namespace SaveFiles
