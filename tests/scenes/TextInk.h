#pragma once
// The texts on the screen as the renderer lays them out with the game's font: no two texts' ink meet
// (a "Opens at barracks lv 2" over a "Tap for details"), and no wrapped line is a word or a letter
// left alone (an "I" under "Equip Infantry"). Where the renderer is not built, nothing is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "scenes/Common.h"

#ifdef MERLON_TEXT_INK
#include "render/UiDraw.h"
#endif

namespace text_ink {

#ifdef MERLON_TEXT_INK
inline const render::FontAtlas* Font() {
    static render::FontAtlas* font = [] {
        auto* f = new render::FontAtlas;
        if (!f->Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
            delete f;
            return static_cast<render::FontAtlas*>(nullptr);
        }
        return f;
    }();
    return font;
}

inline bool Meet(const ScreenRect& a, const ScreenRect& b) {
    return std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) + 0.5f &&
           std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin) + 0.5f;
}

inline int Words(std::u32string_view line) {
    int words = 0;
    bool in = false;
    for (char32_t c : line) {
        bool space = c == U' ';
        if (!space && !in) ++words;
        in = !space;
    }
    return words;
}
#endif

// Fails the running test for each pair of texts on the screen now whose ink meets, and for each
// wrapped paragraph of three words or more whose last line holds one word, or any line a lone letter.
inline void ExpectTextsApartAndWhole() {
#ifdef MERLON_TEXT_INK
    const render::FontAtlas* font = Font();
    ASSERT_NE(font, nullptr) << "the test font";
    render::UiBatch batch(*font);
    std::vector<render::DrawnText> drawn;
    const std::vector<UiNode> nodes = Ui::DrawList();
    render::BuildUi(batch, nodes, &drawn);
    // A text under an opaque sheet drawn after it (the trading page under a trade) is out of sight.
    auto hidden = [&](const render::DrawnText& t) {
        size_t at = 0;
        while (at < nodes.size() && nodes[at].object != t.object) ++at;
        for (size_t j = at + 1; j < nodes.size(); ++j) {
            const UiNode& n = nodes[j];
            if (n.covered || !n.image || n.image->color.a < 0.9f || n.image->sprite.starts_with("icon:"))
                continue;
            if (n.rect.xMin <= t.ink.xMin && n.rect.yMin <= t.ink.yMin && n.rect.xMax >= t.ink.xMax &&
                n.rect.yMax >= t.ink.yMax)
                return true;
        }
        return false;
    };
    std::vector<const render::DrawnText*> seen;
    for (const auto& t : drawn) {
        if (t.text.empty() || t.ink.width() <= 0 || !t.object) continue;
        if (t.object->Get<WorldAnchoredLabel>() || hidden(t)) continue;
        for (const auto* other : seen)
            EXPECT_FALSE(Meet(t.ink, other->ink))
                << "\"" << t.text << "\" runs into \"" << other->text << "\"";
        seen.push_back(&t);
        // Lines the wrapping made (not the text's own breaks).
        const size_t paragraphs = static_cast<size_t>(std::count(t.text.begin(), t.text.end(), '\n')) + 1;
        if (t.lines.size() <= paragraphs) continue;
        int words = 0;
        for (const auto& line : t.lines) words += Words(line);
        for (size_t i = 0; i < t.lines.size(); ++i) {
            const std::u32string& line = t.lines[i];
            EXPECT_FALSE(line.size() == 1) << "\"" << t.text << "\" leaves a letter alone on a line";
            EXPECT_FALSE(i + 1 == t.lines.size() && Words(line) == 1 && words >= 3 && paragraphs == 1)
                << "\"" << t.text << "\" leaves a word alone on its last line";
        }
    }
#endif
}

}  // namespace text_ink
