// merlon: the game in a window. See DesktopUsage() for the off-screen modes.
#include <iostream>

#include "app/desktop/Desktop.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string message;
    if (!ParseDesktopOptions(argc, argv, options, message)) {
        if (message == DesktopUsage()) {
            std::cout << message;
            return 0;
        }
        std::cerr << "merlon: " << message << '\n' << DesktopUsage();
        return 2;
    }
    return RunDesktop(options);
}
