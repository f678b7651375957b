/*
 * Carries out the save actions and answers each with one line of text, by way of a table of
 * replaceable functions. Export, Import, Report and their siblings hand their slot to Run, which
 * calls the function set there or else a default: file work in the save's folder, or an empty
 * line. The table is one static object, filled by Set and emptied by Reset, so a change affects
 * every later call.
 */
#include "platform/SaveFiles.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/Clock.h"
#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/SaveExport.h"
#include "platform/Scene.h"

namespace SaveFiles {

namespace {
Handlers& H() {
    static Handlers handlers;
    return handlers;
}
std::string Run(const std::function<std::string()>& f, std::string (*fallback)()) {
    // Calling an empty std::function would throw, so an unset slot is tested first and goes to the
    // fallback.
    return f ? f() : fallback();
}
std::string Nothing() { return {}; }
}  // namespace

void Set(Handlers handlers) {
    // Only filled members are moved in, so successive calls add up, and an empty member keeps what
    // an earlier call set. Reset is the way back to the defaults.
    Handlers& h = H();
    if (handlers.exportSave) h.exportSave = std::move(handlers.exportSave);
    if (handlers.importSave) h.importSave = std::move(handlers.importSave);
    if (handlers.reportProblem) h.reportProblem = std::move(handlers.reportProblem);
    if (handlers.keepingLine) h.keepingLine = std::move(handlers.keepingLine);
    if (handlers.recordingCaption) h.recordingCaption = std::move(handlers.recordingCaption);
    if (handlers.toggleRecording) h.toggleRecording = std::move(handlers.toggleRecording);
}
void Reset() { H() = Handlers{}; }

std::string Export() { return Run(H().exportSave, ExportBesideTheSave); }
std::string Import() { return Run(H().importSave, ImportFromTheFolder); }
std::string Report() { return Run(H().reportProblem, ReportBesideTheSave); }
std::string KeepingLine() { return Run(H().keepingLine, Nothing); }
std::string RecordingCaption() { return Run(H().recordingCaption, Nothing); }
std::string ToggleRecording() { return Run(H().toggleRecording, Nothing); }

std::string ReportFileName(const DateTime& local) {
    const CalendarTime c = local.local();
    char name[64];
    std::snprintf(name, sizeof name, "merlon-report-%04d%02d%02d-%02d%02d%02d.txt", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return name;
}

std::string ImportFolder() {
    const std::string folder = SaveExport::SaveFolder();
    // Empty must stay empty: joined with "import" it would name a folder under the current
    // directory.
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / "import").string();
}

std::string ExportBesideTheSave() {
    std::string error;
    // No check for a store in memory is needed here, as ExportInto refuses an empty folder with
    // its own reason.
    auto path = SaveExport::ExportInto(SaveExport::SaveFolder(), &error);
    return path ? "Exported to " + *path : "Not exported: " + error;
}

std::string ImportFromTheFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = ImportFolder();
    if (folder.empty()) return "Nothing to import into: the save is not kept in a file";
    std::error_code ec;
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    // With ec given, a folder that does not exist yet yields no entries instead of throwing, and
    // the code below then creates it.
    for (const auto& f : fs::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        // Only the last extension counts, so a file renamed to "a.json.imported" is passed over.
        if (!f.is_regular_file(fileEc) || f.path().extension() != ".json") continue;
        auto time = f.last_write_time(fileEc);
        if (fileEc) continue;
        // Of files with equal times, the first one listed is kept.
        if (!newest || time > newestTime) {
            newest = f.path();
            newestTime = time;
        }
    }
    if (!newest) {
        fs::create_directories(folder, ec);
        return "To import a save, put its file in " + folder.string();
    }
    std::string kept, error;
    // A refused file returns before the rename, so it keeps its name and the next import can pick
    // it again.
    if (!SaveExport::ImportFile(newest->string(), SaveExport::SaveFolder(), &kept, &error)) return error;
    // Imported once: the file is moved out of the way so the next import does not take it again.
    fs::rename(*newest, fs::path(newest->string() + ".imported"), ec);
    if (Runtime::Exists()) Runtime::Get().RequestRestart();
    return "Imported " + newest->filename().string() + "; the old save is kept in " + kept;
}

std::string ReportBesideTheSave() {
    if (!InputRecord::recording()) return "Nothing recorded to report: this game is not being recorded";
    if (SaveExport::SaveFolder().empty()) return "Not written: the save is not kept in a file";
    const std::string path =
        (std::filesystem::path(SaveExport::SaveFolder()) / ReportFileName(Clock::Now())).string();
    // Outside a frame the report is written at once, so a failure can still be returned as the
    // line shown.
    if (!(Runtime::Exists() && Runtime::Get().inFrame())) {
        std::string error;
        if (!InputRecord::Write(path, &error)) return "Not written: " + error;
        return "Report written to " + path;
    }
    // A press is inside a frame: the report is written once that frame has ended, so it holds whole
    // frames only.
    InputRecord::AfterFrame([path] {
        // This runs after the function has returned its line, so a failure can only go to the log.
        // The path is captured by value for the same reason.
        std::string error;
        if (!InputRecord::Write(path, &error)) Log("report not written: ", error);
    });
    return "Report written to " + path;
}

}  // namespace SaveFiles
