#pragma once
// No element of the HUD that shows (a control, a text, an image not wholly clear) lies over an area of
// the screen: the field's arrival strip, an enemy gate. Labels that ride with the world are not HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/Ui.h"
#include "scenes/Common.h"

namespace hud_clear {

// A screen the views are tried on, named in the test's output.
struct ScreenShape {
    const char* name;
    int width, height;
};
inline void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.name; }

// Fails for each shown HUD element over `area`.
inline void ExpectClear(const ScreenRect& area, const std::string& what) {
    for (const UiNode& n : Ui::DrawList()) {
        if (n.covered || !Ui::IsVisible(*n.object)) continue;
        const bool shows =
            n.button || (n.text && !n.text->text.empty()) || (n.image && n.image->color.a > 0.05f);
        if (!shows || n.object->Get<WorldAnchoredLabel>()) continue;
        const ScreenRect& r = n.rect;
        const float across = std::min(r.xMax, area.xMax) - std::max(r.xMin, area.xMin);
        const float up = std::min(r.yMax, area.yMax) - std::max(r.yMin, area.yMin);
        EXPECT_FALSE(across > 0.5f && up > 0.5f)
            << n.object->name << " covers " << what << " (" << r.xMin << "," << r.yMin << "–" << r.xMax << ","
            << r.yMax << " over " << area.xMin << "," << area.yMin << "–" << area.xMax << "," << area.yMax
            << ")";
    }
}

}  // namespace hud_clear
