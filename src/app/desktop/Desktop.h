#pragma once
// The desktop front end's ways to run:
//   play        a window on the start scene, the player's own save, real time (the default);
//   screenshot  the scripted driver plays a script (or just starts), waits, and one off-screen frame
//               is written as PNG, with the texts it drew and where (for checks);
//   autoplay    the scripted driver plays a script and a picture is taken of every scene it passes;
//   bench       frame times of a scene at a fixed size;
//   replay      a recording (--record-input) played back in the window, frame by frame at its pace;
//   export      the save written to a file (--export FILE), no window;
//   import      a save file checked and put in place of the save (--import FILE), no window;
//   record      one scene (the trailer, say) from its start, as numbered off-screen PNG frames.
#include <string>

struct DesktopOptions {
    enum class Mode { Play, Screenshot, Autoplay, Bench, Replay, Record, Export, Import } mode = Mode::Play;
    int width = 1280, height = 720;  // the window (play) or the picture (screenshot, autoplay, bench)
    bool sizeGiven = false;
    std::string screenshot;  // PNG path
    std::string layout;      // JSON path: what the screenshot's UI drew
    double after = 0;        // seconds of game time before the screenshot
    std::string script;      // driver script
    std::string shots;       // autoplay: the folder for pictures
    std::string store;       // the save file; empty: the player's (play) or a fresh temporary one
    int frames = 600;        // bench
    int units = 0;           // bench: units kept on a gate defence's field (0: the fight as scripted)
    std::string lastFrame;   // bench: the last timed frame written here as PNG (to see what was timed)
    bool serial = false;     // bench: each frame drawn whole before the next is stepped (no overlap)
    // How much light the renderer works out: the lighter setting on a software renderer where the game
    // plays (the window and its benchmark), the full one for pictures and on a GPU.
    enum class Quality { Auto, Full, Light, Plain } quality = Quality::Auto;
    double quitAfter = 0;       // play: quit as the window's close control would, after this many seconds
    std::string scene;          // play, record: the scene to open instead of the start scene
    std::string record;         // record: the folder for the frames
    std::string seconds;        // record: how long, as given (checked when the run starts)
    int samples = 4;            // multisampling of pictures and the window
    bool samplesGiven = false;  // asked for: kept even on a software renderer
    bool quiet = false;
    std::string recordInput;  // play: the recording of the game is written here at its end
    std::string replay;       // replay: the recording to play
    std::string saveFile;     // export: the file written; import: the file read
};

// Parses the command line; on a bad one returns false with a message for the user.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& options, std::string& message);
std::string DesktopUsage();

int RunDesktop(const DesktopOptions& options);
