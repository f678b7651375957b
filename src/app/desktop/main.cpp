// merlon: the game in a window. See DesktopUsage() for the off-screen modes.
#include <iostream>

#include "app/desktop/Desktop.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string message;
    if (!ParseDesktopOptions(argc, argv, options, message)) {
        bool help = message == DesktopUsage();
        (help ? std::cout : std::cerr) << message << (help ? "" : "\n" + DesktopUsage());
        return help ? 0 : 2;
    }
    return RunDesktop(options);
}
