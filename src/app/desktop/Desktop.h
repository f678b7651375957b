#pragma once
// The desktop front end's ways to run:
//   play        a window on the start scene, the player's own save, real time (the default);
//   screenshot  the scripted driver plays a script (or just starts), waits, and one off-screen frame
//               is written as PNG, with the texts it drew and where (for checks);
//   autoplay    the scripted driver plays a script and a picture is taken of every scene it passes;
//   bench       frame times of a scene at a fixed size;
//   record      one scene (the trailer, say) from its start, as numbered off-screen PNG frames.
#include <string>

struct DesktopOptions {
    enum class Mode { Play, Screenshot, Autoplay, Bench, Record } mode = Mode::Play;
    int width = 1280, height = 720;  // the window (play) or the picture (screenshot, autoplay, bench)
    bool sizeGiven = false;
    std::string screenshot;     // PNG path
    std::string layout;         // JSON path: what the screenshot's UI drew
    double after = 0;           // seconds of game time before the screenshot
    std::string script;         // driver script
    std::string shots;          // autoplay: the folder for pictures
    std::string store;          // the save file; empty: the player's (play) or a fresh temporary one
    int frames = 600;           // bench
    double quitAfter = 0;       // play: quit as the window's close control would, after this many seconds
    std::string scene;          // play, record: the scene to open instead of the start scene
    std::string record;         // record: the folder for the frames
    std::string seconds;        // record: how long, as given (checked when the run starts)
    int samples = 4;            // multisampling of pictures and the window
    bool samplesGiven = false;  // asked for: kept even on a software renderer
    bool quiet = false;
};

// Parses the command line; on a bad one returns false with a message for the user.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& options, std::string& message);
std::string DesktopUsage();

int RunDesktop(const DesktopOptions& options);
