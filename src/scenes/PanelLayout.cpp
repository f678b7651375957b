/*
 * Lays out a sheet's pages, figures and texts for landscape and, through InPortrait, for upright
 * screens. Both figure builders take their boxes from the same two helpers, so a caption and its
 * value keep the same gap around their point in either orientation. Figures and page titles start
 * empty and are returned for the caller to fill.
 */
#include "scenes/PanelLayout.h"

namespace PanelLayout {

GameObject& AddPage(GameObject& sheet, const std::string& name) {
    GameObject& page = InPortrait(AddUi(sheet, name, At({0, -60}, {1400, 720})), At({0, -60}, {1000, 1400}));
    page.SetActive(false);
    return page;
}

namespace {
constexpr float kGap = 12;
// With `at.x` 0 and a width of 420 the centre falls at -222, so the box spans -432 to -12 and the
// right-aligned caption ends at the gap.
Box CaptionBox(Vec2 at, float captionWidth) {
    return At({at.x - kGap - captionWidth / 2, at.y}, {captionWidth, 60});
}
Box ValueBox(Vec2 at, float valueWidth) { return At({at.x + kGap + valueWidth / 2, at.y}, {valueWidth, 60}); }
}  // namespace

Text& AddFigure(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                float captionWidth, float valueWidth, float fontSize) {
    AddText(parent, name + "Caption", caption, CaptionBox(at, captionWidth), fontSize, Palette::Ink,
            TextAlign::MiddleRight);
    Text& value = AddText(parent, name, "", ValueBox(at, valueWidth), fontSize + 2, Palette::Wood,
                          TextAlign::MiddleLeft);
    // A price or a balance: the resource's icon before its figure.
    if (std::string icon = IconNamedIn(caption); !icon.empty()) LeadWithIcon(value, icon);
    return value;
}

Text& AddFigure(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
                Vec2 portraitAt, float captionWidth, float valueWidth, float fontSize) {
    Text& value = AddFigure(parent, name, caption, at, captionWidth, valueWidth, fontSize);
    // The other overload returns just the value, so the caption is found again by name. The suffix
    // must match the one given there, or the caption keeps its landscape place upright.
    if (GameObject* c = parent.Find(name + "Caption")) InPortrait(*c, CaptionBox(portraitAt, captionWidth));
    InPortrait(value, ValueBox(portraitAt, valueWidth));
    return value;
}

Text& AddPageTitle(GameObject& page) {
    Image& cover = AddImage(page, "TitleCover", {{0.5f, 1}, {0, -50}, {1000, 100}}, Palette::Parchment, "");
    InPortrait(cover, {{0.5f, 1}, {0, -50}, {720, 100}});
    // The strip is only a backing, so it takes no touches.
    cover.raycastTarget = false;
    Text& title = AddText(page, "PageTitle", "", {{0.5f, 1}, {0, -60}, {1000, 80}}, 56);
    InPortrait(title, {{0.5f, 1}, {0, -60}, {720, 80}});
    title.bold = true;
    return title;
}

Text& AddPitch(GameObject& page, const std::string& text, float y, float portraitY) {
    return InPortrait(AddText(page, "Pitch", text, At({0, y}, {1200, 160}), 42),
                      At({0, portraitY}, {940, 240}));
}

}  // namespace PanelLayout
