/*
 * Keeps the screen size in process-wide variables, so it isn't tied to one runtime, and attaches
 * the platform services to each runtime it is handed.
 */
#include "platform/Services.h"

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Consent.h"
#include "platform/Input.h"
#include "platform/InputRecord.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/SaveNotice.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace {
int gWidth = 1920, gHeight = 1080;
}

namespace Screen {
int width() { return gWidth; }
int height() { return gHeight; }
void SetSize(int width, int height) {
    // Neither side can drop below one pixel: SetSize(0, 720) stores 1×720.
    gWidth = width > 0 ? width : 1;
    gHeight = height > 0 ? height : 1;
    // Passes on the clamped size, so the input record gets the same numbers that width() and
    // height() return.
    InputRecord::NoteScreen(gWidth, gHeight);
}
}  // namespace Screen

// Each service adds one line here.
void InstallPlatformServices(Runtime& runtime) {
    Audio::ClearPlayed();
    Physics::Install(runtime);
    Input::Install(runtime);
    Nav::Install(runtime);
    Ads::Install(runtime);
    Consent::Install(runtime);
    SaveNotice::Install(runtime);
}
