#include "render/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "render/Icons.h"

namespace render {
namespace {
constexpr float kTextThreshold = 128.f / 255.f;  // the atlas's glyph edge
constexpr float kBoldThreshold = 0.43f;          // a lower cut thickens strokes
// Texts brighter than this get a dark rim, so light labels read over the world: two fifths of the
// field's spread out from the letters' edge, soft, at two thirds of the text's opacity.
constexpr float kShadowLuma = 0.62f;
constexpr TextRim kUiRim{0.65f, 0.2f, 0.06f};
// The rim's edge is never cut lower than this: the field gives out at the glyph's box.
constexpr float kLowestRimCut = 0.06f;
// Corner radii in reference units, as sprites ask for them.
constexpr float kRoundedRadius = 14;
constexpr float kPanelRadius = 20;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Multiplies the alpha already there, so faint text stays fainter than solid text: 0.5 with a
// factor of 0.6 ends at 0.3.
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// The unresponsive look: washed toward grey, a little see-through.
Color Greyed(Color c) {
    float g = Luma(c);
    // The weights add up to 1, so brightness is kept while the hue fades: pure red has a luma of
    // 0.3 and becomes (0.615, 0.165, 0.165), whose luma is 0.3 again.
    return {0.45f * c.r + 0.55f * g, 0.45f * c.g + 0.55f * g, 0.45f * c.b + 0.55f * g, c.a * 0.75f};
}

ScreenRect Inset(const ScreenRect& r, float d) { return {r.xMin + d, r.yMin + d, r.xMax - d, r.yMax - d}; }
ScreenRect InsetSides(const ScreenRect& r, float d) { return {r.xMin + d, r.yMin, r.xMax - d, r.yMax}; }
ScreenRect Moved(const ScreenRect& r, float dx, float dy) {
    return {r.xMin + dx, r.yMin + dy, r.xMax + dx, r.yMax + dy};
}

// The nearest button on this object or above it: its state tints everything it holds.
const Button* OwningButton(const GameObject* o) {
    for (; o; o = o->parent())
        if (const Button* b = o->Get<Button>(); b && b->enabled()) return b;
    return nullptr;
}

// A refused press: how long its line stays, how long and how far the control shakes.
constexpr double kRefusalSeconds = 1.8;
// An icon that leads a text stands as tall as this share of its line.
constexpr float kLeadingIconShare = 0.9f;
// A control's caption keeps this far from the control's left and right edges (reference units), so a
// left-aligned "King" does not run flush against its edge.
constexpr float kCaptionPadding = 16;
constexpr double kShakeSeconds = 0.4;
constexpr float kShakePixels = 10;  // reference units

float ShakeOffset(double since) {
    if (since >= kShakeSeconds) return 0;
    const float fade = 1 - static_cast<float>(since / kShakeSeconds);
    return kShakePixels * fade * std::sin(static_cast<float>(since) * 2 * Mathf::PI * 9);
}

// The reason in a dark pill just above the control (below it when the control is at the top of the
// screen), kept on screen, fading at the end.
void DrawRefusal(UiBatch& batch, const UiNode& node, const std::string& reason, double since,
                 std::vector<DrawnText>* drawn) {
    const float s = node.scale;
    const float lineHeight = 34 * s, padX = 22 * s, padY = 10 * s, gap = 10 * s;
    const float fade = std::clamp(static_cast<float>((kRefusalSeconds - since) / 0.3), 0.f, 1.f);
    const float textWidth = batch.MeasureWidth(reason, lineHeight);
    const float w = textWidth + 2 * padX, h = lineHeight + 2 * padY;
    const ScreenRect& r = node.rect;
    const float screenW = batch.screenWidth(), screenH = batch.screenHeight();
    float y0 = r.yMax + gap;
    if (y0 + h > screenH) y0 = r.yMin - gap - h;
    float x0 = std::clamp(r.center().x - w / 2, 0.f, std::max(screenW - w, 0.f));
    ScreenRect pill{x0, y0, x0 + w, y0 + h};
    batch.Rect(Moved(pill, 0, -3 * s), Color{0, 0, 0, 0.3f * fade}, h / 2);
    batch.Rect(pill, Color{0.16f, 0.11f, 0.08f, 0.94f * fade}, h / 2);
    DrawnText d = batch.Text(reason, Inset(pill, padY), lineHeight, TextAlign::MiddleCenter, false,
                             Color{1, 0.93f, 0.8f, fade}, true);
    d.object = node.object;
    if (drawn) drawn->push_back(std::move(d));
}
}  // namespace

SpriteStyle StyleOf(std::string_view sprite) {
    if (sprite.empty()) return SpriteStyle::Plain;
    if (sprite == "rounded") return SpriteStyle::Rounded;
    if (sprite == "circle") return SpriteStyle::Circle;
    if (sprite == "panel") return SpriteStyle::Panel;
    if (sprite == "button") return SpriteStyle::Button;
    if (sprite.starts_with("glyph:")) return SpriteStyle::Glyph;
    if (sprite.starts_with("icon:")) return SpriteStyle::Icon;
    return SpriteStyle::Rounded;
}

void UiBatch::Push(float x, float y, float u, float v, Color c, const float shape[4], const float style[4]) {
    UiVertex vx{x, y, u, v, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {}, {}};
    std::copy_n(shape, 4, vx.shape);
    std::copy_n(style, 4, vx.style);
    vertices_.push_back(vx);
}

// Emits two triangles, six vertices without an index. The corner's offset from the centre is
// interpolated across the quad, which gives the fragment shader its position within the shape.
void UiBatch::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                   const float style[4], Vec2 centre, Vec2 half) {
    auto corner = [&](float x, float y, float u, float v) {
        float shape[4] = {x - centre.x, y - centre.y, half.x, half.y};
        Push(x, y, u, v, c, shape, style);
    };
    // The bottom edge takes v1 and the top edge v0, because glyph boxes and their atlas rows run
    // downward while screen y runs upward. Swapping them would turn text upside down.
    corner(x0, y0, u0, v1);
    corner(x1, y0, u1, v1);
    corner(x1, y1, u1, v0);
    corner(x0, y0, u0, v1);
    corner(x1, y1, u1, v0);
    corner(x0, y1, u0, v0);
}

void UiBatch::Rect(const ScreenRect& r, Color c, float radius) { RectPart(r, r, c, radius); }

void UiBatch::RectPart(const ScreenRect& shape, const ScreenRect& part, Color c, float radius) {
    if (c.a <= 0 || part.width() <= 0 || part.height() <= 0) return;
    Vec2 half{shape.width() * 0.5f, shape.height() * 0.5f};
    float style[4] = {std::clamp(radius, 0.f, std::min(half.x, half.y)), 0, 0, 0};
    // Square corners and full cover: every pixel of the screen is this colour, with no edge softening
    // (the outermost pixel centres lie half a pixel inside).
    if (c.a >= 1 && style[0] <= 0 && screenW_ > 0 && part == shape && part.xMin <= 0 && part.yMin <= 0 &&
        part.xMax >= screenW_ && part.yMax >= screenH_) {
        coverFrom_ = vertices_.size();
        backdrop_ = false;
    }
    const float u = font_.solidU(), v = font_.solidV();
    Quad(part.xMin, part.yMin, part.xMax, part.yMax, u, v, u, v, c, style, shape.center(), half);
}

void UiBatch::Layered(Layers kind, const ScreenRect& face, Color c, float radius, float scale) {
    if (c.a <= 0 || face.width() <= 0 || face.height() <= 0) return;
    const Vec2 half{face.width() * 0.5f, face.height() * 0.5f};
    const float style[4] = {std::clamp(radius, 0.f, std::min(half.x, half.y)), scale, 0,
                            static_cast<float>(kind)};
    // The quad spans what any layer covers: a panel's shadow reaches 2 px (at scale 1) to each side and
    // 8 below, a button's underside 4 below.
    const bool panel = kind == Layers::Panel;
    const float side = panel ? 2 * scale : 0, below = (panel ? 8 : 4) * scale;
    // The face's middle, clear of its rounded corners, its rim and a pixel's softening, is its colour alone.
    SolidMiddle({face.xMin - side, face.yMin - below, face.xMax + side, face.yMax},
                Inset(face, style[0] + (panel ? 3 * scale : 0) + 1), c, style, face.center(), half);
}

void UiBatch::SolidMiddle(const ScreenRect& all, const ScreenRect& within, Color c, const float style[4],
                          Vec2 centre, Vec2 half) {
    const float u = font_.solidU(), v = font_.solidV();
    const ScreenRect middle{std::max(all.xMin, within.xMin), std::max(all.yMin, within.yMin),
                            std::min(all.xMax, within.xMax), std::min(all.yMax, within.yMax)};
    // A small middle is not worth its extra quads, nor the switches of blending around it (each costs a
    // software renderer more than a few hundred blended pixels).
    constexpr float kLeastMiddle = 2000;  // pixels
    if (c.a < 1 || middle.width() <= 0 || middle.height() <= 0 || middle.width() * middle.height() < kLeastMiddle)
        return Quad(all.xMin, all.yMin, all.xMax, all.yMax, u, v, u, v, c, style, centre, half);
    for (const ScreenRect& r : {ScreenRect{all.xMin, all.yMin, all.xMax, middle.yMin},
                                ScreenRect{all.xMin, middle.yMax, all.xMax, all.yMax},
                                ScreenRect{all.xMin, middle.yMin, middle.xMin, middle.yMax},
                                ScreenRect{middle.xMax, middle.yMin, all.xMax, middle.yMax}})
        if (r.width() > 0 && r.height() > 0)
            Quad(r.xMin, r.yMin, r.xMax, r.yMax, u, v, u, v, c, style, centre, half);
    // Far inside a huge shape: the shape program's cut leaves every pixel whole, and nothing shows
    // through it (drawn without blending).
    const float plain[4] = {0, 0, 0, kOpaqueMode};
    Quad(middle.xMin, middle.yMin, middle.xMax, middle.yMax, u, v, u, v, c, plain, {}, {1e6f, 1e6f});
}

float UiBatch::FieldPerPixel(float lineHeight) const {
    const float px = lineHeight / font_.LineHeight(1);
    return px > 0 ? (128.f / 255.f) * font_.bakePixels() / (font_.spread() * px) : 0;
}

float UiBatch::MeasureWidth(std::string_view text, float lineHeight) const {
    if (text.empty() || lineHeight <= 0) return 0;
    float widest = 0;
    for (const auto& line : font_.Wrap(text, lineHeight / font_.LineHeight(1), 0))
        widest = std::max(widest, line.width);
    return widest;
}

void UiBatch::Backdrop(const ScreenRect& r) {
    if (screenW_ > 0 && r.xMin <= 0 && r.yMin <= 0 && r.xMax >= screenW_ && r.yMax >= screenH_) {
        coverFrom_ = vertices_.size();
        backdrop_ = true;
        return;
    }
    Rect(r, kOverlayFill);
}

// Draws a pie slice as triangles from the centre to the rectangle's edge; the shader still rounds
// the corners. A full amount goes through Rect, which needs just one quad.
void UiBatch::Radial(const ScreenRect& shape, Color c, float radius, float amount, int origin,
                     bool clockwise) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0 || c.a <= 0) return;
    if (amount >= 1) return Rect(shape, c, radius);
    const Vec2 centre = shape.center();
    const Vec2 half{shape.width() * 0.5f, shape.height() * 0.5f};
    const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = startDeg[std::clamp(origin, 0, 3)] * Mathf::Deg2Rad;
    // Angles grow counter-clockwise with y up, so clockwise is a negative sweep. Origin 2,
    // clockwise, amount 0.25 starts at 90 degrees and ends at 0: the top right quarter.
    const float sweep = amount * 2 * Mathf::PI * (clockwise ? -1.f : 1.f);
    // Sample the sweep finely enough that no corner of the rectangle is skipped.
    std::vector<float> angles;
    const int steps = 32;
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * float(i) / steps);
    // Between two samples the edge is a straight chord, which would slice off a corner lying
    // between them, so the corners inside the sweep become samples too.
    float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                             std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    for (float a : cornerAngles)
        for (int turn = -2; turn <= 2; ++turn) {
            // atan2 stays within half a turn of zero while the sweep can reach from -450 to 540
            // degrees, so each corner is tried at several whole turns. Dividing by the sweep gives
            // a fraction from 0 to 1 in either direction; it cannot be zero here, as an amount of
            // 0 has returned.
            float t = a + turn * 2 * Mathf::PI;
            if ((t - start) / sweep > 0 && (t - start) / sweep < 1) angles.push_back(t);
        }
    std::sort(angles.begin(), angles.end(),
              [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
    auto edge = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        // The ray leaves through whichever side it meets first, hence the smaller distance. A
        // direction almost parallel to a side gets a huge distance instead of a division by nearly
        // zero.
        float t = std::min(std::abs(dx) > 1e-6f ? half.x / std::abs(dx) : 1e9f,
                           std::abs(dy) > 1e-6f ? half.y / std::abs(dy) : 1e9f);
        return Vec2{centre.x + dx * t, centre.y + dy * t};
    };
    float style[4] = {std::clamp(radius, 0.f, std::min(half.x, half.y)), 0, 0, 0};
    float u = font_.solidU(), v = font_.solidV();
    auto push = [&](Vec2 p) {
        float s[4] = {p.x - centre.x, p.y - centre.y, half.x, half.y};
        Push(p.x, p.y, u, v, c, s, style);
    };
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        push(centre);
        push(edge(angles[i]));
        push(edge(angles[i + 1]));
    }
}

void UiBatch::Polygon(const std::vector<Vec2>& points, Color c) {
    if (points.size() < 3 || c.a <= 0) return;
    // Far inside a huge shape: the shape program's cut leaves every pixel whole.
    const float shape[4] = {0, 0, 1e6f, 1e6f}, style[4] = {0, 0, 0, 0};
    const float u = font_.solidU(), v = font_.solidV();
    for (size_t i = 1; i + 1 < points.size(); ++i)
        for (const Vec2& q : {points[0], points[i], points[i + 1]}) Push(q.x, q.y, u, v, c, shape, style);
}

void UiBatch::Glyph(char32_t ch, const ScreenRect& box, Color c) {
    const render::Glyph& g = font_.Find(ch);
    float gw = g.x1 - g.x0, gh = g.y1 - g.y0;
    if (gw <= 0 || gh <= 0 || c.a <= 0) return;
    // Fit the glyph's ink (its box less the field's spread) into the box, centred.
    float inkW = std::max(gw - 2 * font_.spread(), 1.f), inkH = std::max(gh - 2 * font_.spread(), 1.f);
    // The smaller ratio keeps the proportions. With a 60 unit square glyph box and a spread of 6
    // the ink is 48, so a box of 96 gives k = 2 and a quad of 120: the quad overruns the box, but
    // only with the field's margin.
    float k = std::min(box.width() / inkW, box.height() / inkH);
    Vec2 mid = box.center();
    float style[4] = {0, kTextThreshold, 0, 1};
    Quad(mid.x - gw * k / 2, mid.y - gh * k / 2, mid.x + gw * k / 2, mid.y + gh * k / 2, g.u0, g.v0, g.u1,
         g.v1, c, style, mid, {});
}

DrawnText UiBatch::Text(std::string_view text, const ScreenRect& box, float lineHeight, TextAlign align,
                        bool wrap, Color c, bool bold, std::optional<TextRim> rim) {
    DrawnText out;
    out.text = std::string(text);
    out.color = c;
    if (text.empty() || lineHeight <= 0 || c.a <= 0) return out;
    const float perPixel = font_.LineHeight(1);
    float px = lineHeight / perPixel;
    std::vector<TextLine> lines;
    // Shrink in steps until the block fits its box (never below half the asked size).
    for (float k = 1; k >= 0.49f; k -= 0.05f) {
        px = lineHeight * k / perPixel;
        lines = font_.Wrap(text, px, wrap ? box.width() : 0);
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, l.width);
        if (widest <= box.width() + 0.5f && lines.size() * font_.LineHeight(px) <= box.height() + 0.5f) break;
    }
    // A wrapped block is balanced: the narrowest width that keeps its number of lines, so no last line
    // holds one word or letter alone ("Equip Infantry / I" becomes "Equip / Infantry I").
    if (wrap && lines.size() > 1 &&
        lines.size() > static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1) {
        float lo = 0, hi = box.width();
        const size_t count = lines.size();
        while (hi - lo > 1) {
            const float w = (lo + hi) / 2;
            (font_.Wrap(text, px, w).size() <= count ? hi : lo) = w;
        }
        if (auto balanced = font_.Wrap(text, px, hi); balanced.size() == count) lines = std::move(balanced);
    }
    const float lh = font_.LineHeight(px);
    const float block = lh * lines.size();
    const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;  // row 0 upper
    float top = row == 0 ? box.yMax : row == 1 ? box.center().y + block / 2 : box.yMin + block;
    const float threshold = bold ? kBoldThreshold : kTextThreshold;
    const float k = px / font_.bakePixels();
    float inkX0 = 1e9f, inkY0 = 1e9f, inkX1 = -1e9f, inkY1 = -1e9f;

    // Light texts carry a dark rim, so they read over sand, grass and sky alike. It is worked out in the
    // same pixels as the letters from the same lookup of the distance field (a cut lower down the field
    // is a thicker letter), so a text is drawn once.
    const TextRim drawn = rim ? *rim : Luma(c) > kShadowLuma ? kUiRim : TextRim{};
    const float style[4] = {0, threshold, drawn.softness, 1};
    // The quads' shapes carry the rim (their corners' places are not read for text).
    const Vec2 rimOf{std::max(drawn.opacity, 0.f), std::max(threshold - drawn.depth, kLowestRimCut)};
    float lineTop = top;
    for (const auto& line : lines) {
        float baseline = std::round(lineTop - font_.Ascent(px));
        float x = col == 0   ? box.xMin
                  : col == 1 ? box.center().x - line.width / 2
                             : box.xMax - line.width;
        for (size_t i = 0; i < line.text.size(); ++i) {
            const render::Glyph& g = font_.Find(line.text[i]);
            if (g.x1 > g.x0) {
                float x0 = x + g.x0 * k, x1 = x + g.x1 * k;
                float y1 = baseline - g.y0 * k, y0 = baseline - g.y1 * k;
                Quad(x0, y0, x1, y1, g.u0, g.v0, g.u1, g.v1, c, style, {}, rimOf);
                float pad = font_.spread() * k;  // the field's margin is not ink
                inkX0 = std::min(inkX0, x0 + pad);
                inkX1 = std::max(inkX1, x1 - pad);
                inkY0 = std::min(inkY0, y0 + pad);
                inkY1 = std::max(inkY1, y1 - pad);
            }
            x += g.advance * k;
            if (i + 1 < line.text.size()) x += font_.Kerning(line.text[i], line.text[i + 1]) * k;
        }
        lineTop -= lh;
    }
    out.pixelSize = lh;
    for (const auto& l : lines) out.lines.push_back(l.text);
    if (inkX1 > inkX0) out.ink = {inkX0, inkY0, inkX1, inkY1};
    return out;
}

namespace {
bool IsOverlay(const UiNode& n) {
    const UiCanvas* canvas = n.object ? n.object->Get<UiCanvas>() : nullptr;
    return canvas && canvas->fullScreenOverlay;
}
}  // namespace

void BuildUi(UiBatch& batch, const std::vector<UiNode>& nodes, std::vector<DrawnText>* drawn, UiLayer layer) {
    // A greyed control just pressed shakes and says why, a moment, in a line of its own.
    const Ui::RefusedPress& refused = Ui::LastRefusedPress();
    const double since = Time::unscaledTime() - refused.at;
    const Button* refusedButton =
        layer == UiLayer::Visible && refused.at >= 0 && since >= 0 && since < kRefusalSeconds
            ? refused.button.get()
            : nullptr;
    const UiNode* refusedNode = nullptr;
    size_t end = nodes.size();
    if (layer == UiLayer::BelowTopPanel)
        for (size_t i = nodes.size(); i-- > 0;)
            if (IsOverlay(nodes[i])) {
                end = i;
                break;
            }
    for (size_t i = 0; i < end; ++i) {
        const UiNode& n = nodes[i];
        if (!n.object || (n.covered && layer == UiLayer::Visible)) continue;
        const float s = n.scale;
        const Button* owner = OwningButton(n.object);
        const bool greyed = owner && !owner->responsive();
        const bool held = owner && owner->pressed();
        const float shake = owner && owner == refusedButton ? ShakeOffset(since) * s : 0;
        const ScreenRect rect = Moved(n.rect, shake, 0);
        if (refusedButton && n.button == refusedButton) refusedNode = &n;

        // Nothing below an overlay can be seen live, even where it draws nothing itself: the scene shows
        // as it was when the overlay came up. Below the top panel, a lower one only dims what it covers.
        if (layer == UiLayer::Visible && IsOverlay(n)) batch.Backdrop(rect);
        // An icon on a text's own object leads the text (a price's coin, a balance's gems): it is drawn
        // with it, after the text is laid out, rather than filling the object's rectangle.
        const bool leadingIcon =
            n.text && !n.text->text.empty() && n.image && StyleOf(n.image->sprite) == SpriteStyle::Icon;
        if (n.image && n.image->color.a > 0 && !leadingIcon) {
            const Image& img = *n.image;
            Color c = img.color;
            if (held) c = Scaled(c, 0.8f);
            if (greyed) c = Greyed(c);
            SpriteStyle style = StyleOf(img.sprite);
            ScreenRect r = rect;
            if (held && style == SpriteStyle::Button) r = Moved(r, 0, -2 * s);
            float radius = style == SpriteStyle::Plain    ? 0
                           : style == SpriteStyle::Circle ? 1e9f
                           : style == SpriteStyle::Panel  ? kPanelRadius * s
                                                          : kRoundedRadius * s;
            if (style == SpriteStyle::Icon) {
                DrawIcon(batch, std::string_view(img.sprite).substr(5), r, (greyed ? 0.5f : 1.f) * img.color.a);
            } else if (style == SpriteStyle::Glyph) {
                auto cps = DecodeUtf8(std::string_view(img.sprite).substr(6));
                if (!cps.empty()) batch.Glyph(cps[0], r, c);
            } else if (img.fillMethod == FillMethod::None &&
                       (style == SpriteStyle::Panel || (style == SpriteStyle::Button && !held))) {
                batch.Layered(style == SpriteStyle::Panel ? UiBatch::Layers::Panel : UiBatch::Layers::Button, r,
                              c, radius, s);
            } else {
                if (style == SpriteStyle::Panel) {
                    batch.Rect(Moved(Inset(r, -2 * s), 0, -6 * s), Color{0, 0, 0, 0.28f * c.a},
                               radius + 2 * s);
                    batch.Rect(r, Scaled(c, 0.72f), radius);
                    r = Inset(r, 3 * s);
                    radius = std::max(radius - 3 * s, 0.f);
                } else if (style == SpriteStyle::Button && !held) {
                    batch.Rect(Moved(r, 0, -4 * s), Scaled(c, 0.62f), radius);
                }
                switch (img.fillMethod) {
                    case FillMethod::None:
                        batch.Rect(r, c, radius);
                        break;
                    case FillMethod::Horizontal: {
                        float w = r.width() * img.shownFill();
                        ScreenRect part = img.fillOrigin == 1
                                              ? ScreenRect{r.xMax - w, r.yMin, r.xMax, r.yMax}
                                              : ScreenRect{r.xMin, r.yMin, r.xMin + w, r.yMax};
                        batch.RectPart(r, part, c, radius);
                        break;
                    }
                    case FillMethod::Vertical: {
                        float h = r.height() * img.shownFill();
                        ScreenRect part = img.fillOrigin == 1
                                              ? ScreenRect{r.xMin, r.yMax - h, r.xMax, r.yMax}
                                              : ScreenRect{r.xMin, r.yMin, r.xMax, r.yMin + h};
                        batch.RectPart(r, part, c, radius);
                        break;
                    }
                    case FillMethod::Radial360:
                        batch.Radial(r, c, radius, img.shownFill(), img.fillOrigin, img.fillClockwise);
                        break;
                }
            }
        }
        if (n.slider) {
            const Slider& sl = *n.slider;
            const ScreenRect& r = rect;
            float radius = r.height() / 2;
            Color back = sl.backgroundColor, fill = sl.fillColor;
            if (greyed || (sl.interactable && !sl.responsive())) {
                back = Greyed(back);
                fill = Greyed(fill);
            }
            batch.Rect(r, back, radius);
            float w = r.width() * sl.shownValue();
            batch.RectPart(r, {r.xMin, r.yMin, r.xMin + w, r.yMax}, fill, radius);
            if (sl.interactable) {
                // A knob big enough for a thumb, centred on the value.
                float knob = std::max(r.height() * 1.6f, 44 * s);
                float x = r.xMin + w;
                ScreenRect k{x - knob / 2, r.center().y - knob / 2, x + knob / 2, r.center().y + knob / 2};
                batch.Rect(Moved(k, 0, -3 * s), Color{0, 0, 0, 0.3f}, 1e9f);
                batch.Rect(k, Color{0.96f, 0.94f, 0.9f, 1}, 1e9f);
                batch.Rect(Inset(k, knob * 0.3f), fill, 1e9f);
            }
        }
        if (n.text && !n.text->text.empty()) {
            const class Text& t = *n.text;
            Color c = t.color;
            if (greyed) c = WithAlpha(c, 0.6f);
            ScreenRect r = rect;
            if (held) r = Moved(r, 0, -2 * s);
            if (n.button && r.width() > 4 * kCaptionPadding * s) r = InsetSides(r, kCaptionPadding * s);
            if (!leadingIcon) {
                DrawnText d = batch.Text(t.text, r, t.fontSize * s, t.alignment, t.wrap, c, t.bold);
                d.object = n.object;
                if (drawn) drawn->push_back(std::move(d));
                continue;
            }
            // The pair shares the text's box: the text gives up an icon's width on its leading side, so
            // a centred pair stays centred and a left-aligned one starts where the text would have.
            const float side = t.fontSize * s * kLeadingIconShare, gap = side * 0.15f;
            r.xMin = std::min(r.xMin + side + gap, r.xMax);
            DrawnText d = batch.Text(t.text, r, t.fontSize * s, t.alignment, t.wrap, c, t.bold);
            d.object = n.object;
            if (d.ink.width() > 0) {
                const float size = std::min(side, d.pixelSize * kLeadingIconShare), cy = d.ink.center().y;
                const ScreenRect icon{d.ink.xMin - gap - size, cy - size / 2, d.ink.xMin - gap,
                                      cy + size / 2};
                DrawIcon(batch, std::string_view(n.image->sprite).substr(5), icon,
                         (greyed ? 0.5f : 1.f) * n.image->color.a);
                d.ink = {icon.xMin, std::min(icon.yMin, d.ink.yMin), d.ink.xMax,
                         std::max(icon.yMax, d.ink.yMax)};
            }
            if (drawn) drawn->push_back(std::move(d));
        }
    }
    if (refusedNode) DrawRefusal(batch, *refusedNode, refused.reason, since, drawn);
}

void BuildBars(UiBatch& batch, const std::vector<HealthBar>& bars, const Camera& camera, float screenHeight) {
    // A bar its width in world units at its distance (a soldier's about 1.2 m, a gate's wider), kept
    // readable far away and small up close.
    const float tanHalf = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    for (const HealthBar& b : bars) {
        Vec3 p = camera.WorldToScreenPoint(b.world);
        if (p.z <= camera.nearClip) continue;
        // At depth z the view is 2 * z * tanHalf high. With a 60 degree field of view, a 1.2 wide
        // bar at depth 20 on a screen 1000 high is 1.2 / 23.1 * 1000, about 52 pixels; the clamp
        // below allows it 30 to 100.
        float w = camera.orthographic ? b.width / (2 * camera.orthographicSize) * screenHeight
                                      : b.width / (2 * p.z * tanHalf) * screenHeight;
        float widest = b.width > 2 ? 0.3f : 0.1f;  // a gate's bar may span a good part of the view
        w = std::clamp(w, screenHeight * 0.03f, screenHeight * widest);
        float h = std::max(w * 0.16f, 4.f);
        ScreenRect r{p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
        batch.Rect(Inset(r, -1.5f), Color{0.05f, 0.05f, 0.05f, 0.85f}, h);
        batch.RectPart(r, {r.xMin, r.yMin, r.xMin + w * b.fill, r.yMax}, b.color, h / 2);
    }
}

void BuildLabels(UiBatch& batch, const std::vector<WorldLabel>& labels, const Camera& camera,
                 float screenHeight) {
    const float tanHalf = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    std::vector<ScreenRect> taken;  // where the labels drawn so far stand
    for (const WorldLabel& l : labels) {
        Vec3 p = camera.WorldToScreenPoint(l.world);
        if (p.z <= camera.nearClip) continue;
        float h = camera.orthographic ? l.height / (2 * camera.orthographicSize) * screenHeight
                                      : l.height / (2 * p.z * tanHalf) * screenHeight;
        // Never smaller than a caption on a phone (about 2.2 mm on a 6" screen held upright or
        // sideways), never so big that a near number hides the fight.
        h = std::clamp(h, screenHeight * 0.028f, screenHeight * 0.07f);
        // Two rewards rising side by side (two enemies fallen together) would print over each other:
        // the later one stands aside, as little as it takes, the text only and not its object.
        const float footprint = batch.MeasureWidth(l.text, h) + (l.icon.empty() ? 0 : h * 1.22f);
        p.x += LabelSidestep({p.x - footprint / 2, p.y - h / 2, p.x + footprint / 2, p.y + h / 2}, taken);
        float w = h * 0.62f * static_cast<float>(std::max<size_t>(l.text.size(), 1)) + h;
        ScreenRect box{p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
        if (!l.icon.empty() && HasIcon(l.icon)) {
            // The icon just before the text, the pair centred where the text alone would be.
            const float icon = h * 1.1f, gap = h * 0.12f, textW = batch.MeasureWidth(l.text, h);
            const float left = p.x - (icon + gap + textW) / 2;
            DrawIcon(batch, l.icon, {left, p.y - icon / 2, left + icon, p.y + icon / 2}, l.color.a);
            const float shift = (icon + gap) / 2;
            box = Moved(box, shift, 0);
        }
        // A dark outline all round, this many pixels wide, nearly opaque.
        const float o = std::max(1.5f, h * 0.07f);
        batch.Text(l.text, box, h, TextAlign::MiddleCenter, false, l.color, l.bold,
                   TextRim{0.95f, o * batch.FieldPerPixel(h), 0});
    }
}

float LabelSidestep(const ScreenRect& label, std::vector<ScreenRect>& taken) {
    constexpr size_t kLooked = 24;  // labels further back in a crowd are not worth the time
    const float gap = label.height() * 0.35f;  // a space, so "+10 +10" reads as two
    auto clear = [&](float dx) {
        for (size_t i = taken.size() > kLooked ? taken.size() - kLooked : 0; i < taken.size(); ++i) {
            const ScreenRect& t = taken[i];
            if (label.xMin + dx < t.xMax + gap && label.xMax + dx > t.xMin - gap && label.yMin < t.yMax &&
                label.yMax > t.yMin)
                return false;
        }
        return true;
    };
    float best = 0;
    if (!clear(0)) {
        // Beside one of the labels it meets, on the nearer free side.
        best = 1e9f;
        for (const ScreenRect& t : taken)
            for (float dx : {t.xMax + gap - label.xMin, t.xMin - gap - label.xMax})
                if (std::abs(dx) < std::abs(best) && clear(dx)) best = dx;
        if (best == 1e9f) best = 0;
    }
    taken.push_back({label.xMin + best, label.yMin, label.xMax + best, label.yMax});
    return best;
}

}  // namespace render
