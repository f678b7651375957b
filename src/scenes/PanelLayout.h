#pragma once
// Small layout helpers for the military buildings' panels (research, blacksmith, keep and workshop):
// pages on a panel's sheet, captions with their values, and controls bound to operations that take an
// argument. Every place is given for the landscape screen and, where it differs, for the upright one.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"

namespace PanelLayout {

// A hidden page of the sheet: landscape 1400×720 below the title, upright 1000×1400.
GameObject& AddPage(GameObject& sheet, const std::string& name);

// A caption and its value: the caption ends a little left of `at`, the value starts a little right
// of it, so they read "Coins: 500". Returns the value's text.
Text& AddFigure(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                float captionWidth = 420, float valueWidth = 300, float fontSize = 38);
// The same, placed at `portraitAt` upright.
Text& AddFigure(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                Vec2 portraitAt, float captionWidth = 420, float valueWidth = 300, float fontSize = 38);

// A page's own title over the panel's: "Keep lv 3" in place of "Keep", on a strip of the sheet's colour
// that covers the panel's title while the page is shown.
Text& AddPageTitle(GameObject& page);

// A line or two of explanation across a page.
Text& AddPitch(GameObject& page, const std::string& text, float y, float portraitY);

// A page's main control, at its bottom.
inline constexpr Box kMainControlBox{{0.5f, 0}, {0, 40}, {460, kFingertip}};

// A box centred at `at` (in the parent's middle) of `size`.
inline Box At(Vec2 at, Vec2 size) { return {{0.5f, 0.5f}, at, size}; }

}  // namespace PanelLayout
