#pragma once
// The 2D half of a frame, gathered on the CPU: UI widgets (panels, texts, images with fills, buttons in
// their pressed, normal and unresponsive looks, sliders) and the health bars over the world become one
// list of triangles that the renderer draws in a single call with the font atlas bound.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Look.h"
#include "platform/Ui.h"
#include "render/Font.h"
#include "render/WorldDraw.h"

class Camera;

namespace render {

struct UiVertex {
    float x, y;  // pixels, origin bottom left
    float u, v;  // font atlas
    uint8_t rgba[4];
    float shape[4];  // local position from the shape's centre, half size
    // corner radius, text threshold (a layered rectangle's scale), softness of a text's rim, mode (0 shape,
    // 1 text, 2 a panel, 3 a button: see UiBatch::Layered; 4 an opaque rectangle, drawn unblended). A
    // text's shape holds its rim's opacity (0: no rim) and cut in its last two places.
    float style[4];
};

// A dark rim around a text's letters, drawn in the same pixels as them: how opaque (a share of the
// text's own opacity; 0 for none), how far below the letters' edge its own edge lies on the distance
// field (0.5 of the field is its whole spread), and how soft that edge is in the field's units (0: a pixel).
struct TextRim {
    float opacity = 0;
    float depth = 0;
    float softness = 0;
};

// The mode of a rectangle wholly its opaque colour: the shapes' program, without blending.
inline constexpr float kOpaqueMode = 4;

// A text as it was drawn: what the player reads and where its ink is. Tests check screenshots with it.
struct DrawnText {
    const GameObject* object = nullptr;
    std::string text;
    ScreenRect ink;  // the union of its glyph boxes, pixels
    Color color;
    float pixelSize = 0;  // line height actually used (after shrinking to fit)
    std::vector<std::u32string> lines;  // as laid out, top to bottom
};

class UiBatch {
public:
    explicit UiBatch(const FontAtlas& font) : font_(font) {}

    void Clear() {
        vertices_.clear();
        coverFrom_.reset();
        backdrop_ = false;
    }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    // The screen's size in pixels, for telling when a rectangle hides all of it.
    void SetScreen(float width, float height) {
        screenW_ = width;
        screenH_ = height;
    }
    float screenWidth() const { return screenW_; }
    float screenHeight() const { return screenH_; }
    // Pixels the text spans on one line at `lineHeight` pixels a line.
    float MeasureWidth(std::string_view text, float lineHeight) const;
    // How far the font's distance field falls for each pixel out from a letter's edge, at `lineHeight`
    // pixels a line (for a rim so many pixels wide).
    float FieldPerPixel(float lineHeight) const;
    // Where the last opaque rectangle that hides the whole screen starts in vertices() (a loading screen,
    // a title's backdrop): nothing before it, nor the world, can be seen.
    std::optional<size_t> coverFrom() const { return coverFrom_; }
    // Whether that cover is a panel's backdrop (the scene behind it, kept as a picture and dimmed, which
    // the renderer draws) rather than an opaque rectangle.
    bool coverIsBackdrop() const { return backdrop_; }

    // What lies below a panel, hidden from here on: the renderer shows the scene as it was when the
    // panel opened. Anything but the whole screen draws as the overlay's dark fill.
    void Backdrop(const ScreenRect& r);

    // A rectangle with rounded corners (radius in pixels, clamped to half the shorter side).
    void Rect(const ScreenRect& r, Color c, float radius = 0);
    // A panel (a dark shadow below and to the sides, a rim a shade darker, the face) or a raised button
    // (a darker underside below the face), rounded by `radius`, at the interface's scale `scale`: one
    // quad whose pixels work out all the layers at once rather than one blended quad a layer.
    enum class Layers { Panel = 2, Button = 3 };
    void Layered(Layers kind, const ScreenRect& face, Color c, float radius, float scale);
    // The part `part` of the rounded rectangle `shape` (straight fills keep the shape's corners).
    void RectPart(const ScreenRect& shape, const ScreenRect& part, Color c, float radius);
    // The share `amount` of the rounded rectangle swept around its centre from `origin` (0 bottom,
    // 1 right, 2 top, 3 left), clockwise or not.
    void Radial(const ScreenRect& shape, Color c, float radius, float amount, int origin, bool clockwise);
    // Text laid out in `box`: `lineHeight` pixels per line, aligned, wrapped at spaces when asked, shrunk
    // (down to half) when it would not fit. Returns what was drawn.
    // Light texts get a dark rim unless `rim` says otherwise.
    DrawnText Text(std::string_view text, const ScreenRect& box, float lineHeight, TextAlign align, bool wrap,
                   Color c, bool bold = false, std::optional<TextRim> rim = std::nullopt);
    // A filled polygon, convex (or star-shaped) about its first point, with hard edges.
    void Polygon(const std::vector<Vec2>& points, Color c);
    // One glyph filling `box` (icons drawn from the font).
    void Glyph(char32_t c, const ScreenRect& box, Color color);

private:
    void Push(float x, float y, float u, float v, Color c, const float shape[4], const float style[4]);
    // The quad `all` of a shape (`style` about `centre`, half size `half`) whose part inside `within` is
    // known to be wholly its opaque colour: that part drawn unblended, the ring around it as the shape.
    void SolidMiddle(const ScreenRect& all, const ScreenRect& within, Color c, const float style[4], Vec2 centre,
                     Vec2 half);
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
              const float style[4], Vec2 centre, Vec2 half);

    const FontAtlas& font_;
    std::vector<UiVertex> vertices_;
    float screenW_ = 0, screenH_ = 0;
    std::optional<size_t> coverFrom_;
    bool backdrop_ = false;
};

// Sprite ids the UI can name (there are no picture files): "" a plain rectangle; "rounded" soft corners;
// "circle" a disc; "panel" a rounded card with a rim and a shadow; "button" a rounded key with a
// darker lower edge; "glyph:X" the character X from the font as an icon; "icon:NAME" one of the game's
// icons (render/Icons.h); on an object that also has a text, the icon leads the text instead (drawn
// just before its first letters, a line tall) rather than filling the rectangle. Any other id draws as
// "rounded".
enum class SpriteStyle { Plain, Rounded, Circle, Panel, Button, Glyph, Icon };
SpriteStyle StyleOf(std::string_view sprite);

// The dark fill of a full-screen overlay where no scene shows through it.
inline constexpr Color kOverlayFill{0.07f, 0.07f, 0.09f, 1};

// Which widgets a batch takes: what the player sees now, or what lay below the topmost full-screen
// panel (as if it were not there: the picture kept behind it).
enum class UiLayer { Visible, BelowTopPanel };

// Appends the draw list's widgets, back to front. Texts that were drawn are added to `drawn`.
void BuildUi(UiBatch& batch, const std::vector<UiNode>& nodes, std::vector<DrawnText>* drawn,
             UiLayer layer = UiLayer::Visible);
// Appends health bars over the world, sized by their distance from the camera.
void BuildBars(UiBatch& batch, const std::vector<HealthBar>& bars, const Camera& camera, float screenHeight);
// How far sideways (pixels) a label spanning `label` must stand so that it meets none of `taken`
// (labels already placed this frame), as little as it can; adds where it ends up to `taken`.
float LabelSidestep(const ScreenRect& label, std::vector<ScreenRect>& taken);
// Appends the texts over the world (rising rewards, damage numbers), sized by their distance and
// outlined so they read over any ground; one that would print over another stands aside.
void BuildLabels(UiBatch& batch, const std::vector<WorldLabel>& labels, const Camera& camera,
                 float screenHeight);

}  // namespace render
