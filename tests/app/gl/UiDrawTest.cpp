// Gathering the 2D frame: texts laid out in their boxes, fills, and the looks of button states.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "app/headless/Headless.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "render/UiDraw.h"

namespace {

// Builds small canvases in a headless app, gathers them into a triangle batch and inspects the
// result without opening a window or rasterising anything. Each test changes a component, calls
// Draw, then reads either the returned text records or the vertices left in the batch. The font
// atlas is shared by the whole suite, while the app and batch are new for each test. Coordinates
// have y growing upward, so a box's top edge is its yMax.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiDrawTest : public ::testing::Test {
protected:
    // Runs once before the first test. It has to come before any fixture object exists, because
    // the batch member dereferences the font while being constructed.
    static void SetUpTestSuite() {
        font = new render::FontAtlas;
        ASSERT_TRUE(font->Load(kFont)) << font->error();
    }
    static void TearDownTestSuite() { delete font; }
    // Boxes are placed relative to the screen, so its size is fixed before each test builds its
    // canvas.
    void SetUp() override { Screen::SetSize(1920, 1080); }

    GameObject& Canvas() {
        auto& c = app.runtime().activeScene().Create("Canvas");
        c.Add<UiCanvas>();
        return c;
    }
    std::vector<render::DrawnText> Draw() {
        batch.Clear();
        std::vector<render::DrawnText> drawn;
        render::BuildUi(batch, Ui::DrawList(), &drawn);
        return drawn;
    }
    // Area covered by the batch's shape triangles (texts excluded).
    float ShapeArea() const {
        float area = 0;
        const auto& v = batch.vertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            if (v[i].style[3] > 0.5f && v[i].style[3] < 1.5f) continue;  // text
            area += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                             (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                    2;
        }
        return area;
    }

    static render::FontAtlas* font;
    Headless app;
    render::UiBatch batch{*font};
};
// A static data member that is not inline needs this definition outside the class; it stays null
// until the suite's setup runs.
render::FontAtlas* UiDrawTest::font = nullptr;

TEST_F(UiDrawTest, TextsSitInTheirBoxByAlignment) {
    auto& canvas = Canvas();
    auto& label = canvas.CreateChild("Label");
    label.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {600, 200});
    auto& text = label.Add<Text>();
    text.text = "Farm";
    text.fontSize = 40;
    // Taken once, since changing the alignment moves the ink and not the box.
    const ScreenRect box = *Ui::ScreenRectOf(label);
    struct Case {
        TextAlign align;
        int col, row;  // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, 0, 0},  {TextAlign::UpperCenter, 1, 0},  {TextAlign::UpperRight, 2, 0},
        {TextAlign::MiddleLeft, 0, 1}, {TextAlign::MiddleCenter, 1, 1}, {TextAlign::MiddleRight, 2, 1},
        {TextAlign::LowerLeft, 0, 2},  {TextAlign::LowerCenter, 1, 2},  {TextAlign::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        text.alignment = c.align;
        auto drawn = Draw();
        ASSERT_EQ(drawn.size(), 1u);
        const ScreenRect ink = drawn[0].ink;
        EXPECT_EQ(drawn[0].text, "Farm");
        EXPECT_EQ(drawn[0].object, &label);
        // One pixel of tolerance on each side lets glyph edges round outward.
        EXPECT_GE(ink.xMin, box.xMin - 1);
        EXPECT_LE(ink.xMax, box.xMax + 1);
        EXPECT_GE(ink.yMin, box.yMin - 1);
        EXPECT_LE(ink.yMax, box.yMax + 1);
        const float slack = 12;  // side bearings and the space above capitals
        if (c.col == 0) {
            EXPECT_LT(ink.xMin - box.xMin, slack);
        }
        if (c.col == 1) {
            EXPECT_NEAR(ink.center().x, box.center().x, slack);
        }
        if (c.col == 2) {
            EXPECT_LT(box.xMax - ink.xMax, slack);
        }
        // Row 0 is the top, and with y upward that means the ink's yMax lies close to the box's
        // yMax. LowerLeft, row 2, is measured from yMin instead.
        if (c.row == 0) {
            EXPECT_LT(box.yMax - ink.yMax, slack);
        }
        if (c.row == 1) {
            EXPECT_NEAR(ink.center().y, box.center().y, slack);
        }
        if (c.row == 2) {
            EXPECT_LT(ink.yMin - box.yMin, slack);
        }
        // Capitals are about 0.63 of a line tall, and "Farm" has nothing below the baseline.
        EXPECT_NEAR(ink.height(), 40 * 0.63f, 4);
    }
}

TEST_F(UiDrawTest, LongTextsWrapAndShrinkToStayInTheirBox) {
    auto& canvas = Canvas();
    auto& label = canvas.CreateChild("Label");
    label.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {300, 100});
    auto& text = label.Add<Text>();
    text.fontSize = 40;
    text.text = "Upgrade the granary to store more food";
    const ScreenRect box = *Ui::ScreenRectOf(label);
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LT(drawn[0].pixelSize, 39.f) << "shrunk below its asked line height";
    // Half of the asked 40 is 20; the extra 0.1 leaves room for floating-point rounding.
    EXPECT_GE(drawn[0].pixelSize, 19.9f) << "but never below half";
    EXPECT_GE(drawn[0].ink.xMin, box.xMin - 1);
    EXPECT_LE(drawn[0].ink.xMax, box.xMax + 1);
    EXPECT_GE(drawn[0].ink.yMin, box.yMin - 1);
    EXPECT_LE(drawn[0].ink.yMax, box.yMax + 1);
    // Without wrapping it stays one line, shrunk further.
    text.wrap = false;
    drawn = Draw();
    EXPECT_LT(drawn[0].ink.height(), 30);
    // Empty texts and invisible colours draw nothing.
    text.text = "";
    EXPECT_TRUE(Draw().empty());
}

TEST_F(UiDrawTest, FillsCoverTheirShareOfTheImage) {
    auto& canvas = Canvas();
    auto& bar = canvas.CreateChild("Bar");
    // Square, so a radial sweep's share of the angle is also its share of the area.
    bar.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {300, 300});
    auto& image = bar.Add<Image>();
    // 90000 square pixels; the 1% tolerance used below is therefore 900.
    const float full = 300 * 300;
    struct Case {
        FillMethod method;
        float amount;
        float share;
    };
    // The edge cases matter as much as the plain ones: None ignores the amount and draws the full
    // image, a zero sweep draws nothing, and 1.5 is limited to the whole image. A sweep of 0.125
    // should cover 11250.
    const Case cases[] = {
        {FillMethod::None, 0.3f, 1},
        {FillMethod::Horizontal, 0.3f, 0.3f},
        {FillMethod::Vertical, 0.75f, 0.75f},
        {FillMethod::Radial360, 0.5f, 0.5f},
        {FillMethod::Radial360, 0.125f, 0.125f},
        {FillMethod::Radial360, 0, 0},
        {FillMethod::Horizontal, 1.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.method));
        SCOPED_TRACE(c.amount);
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        Draw();
        EXPECT_NEAR(ShapeArea(), full * c.share, full * 0.01f);
    }
    // A radial sweep from the top, clockwise, begins on the right-hand side.
    image.fillMethod = FillMethod::Radial360;
    image.fillAmount = 0.25f;
    image.fillOrigin = 2;
    image.fillClockwise = true;
    Draw();
    const ScreenRect r = *Ui::ScreenRectOf(bar);
    // A quarter turn clockwise from the top stays in the upper right quadrant, so no vertex may
    // lie left of or below the centre. Going the other way, or starting elsewhere, would put
    // corners outside it. The canvas holds no text, so all vertices belong to the bar.
    for (auto& v : batch.vertices()) {
        EXPECT_GE(v.x, r.center().x - 0.01f);
        EXPECT_GE(v.y, r.center().y - 0.01f);
    }
}

TEST_F(UiDrawTest, ButtonsLookPressedAndUnresponsive) {
    auto& canvas = Canvas();
    auto& o = canvas.CreateChild("Upgrade");
    o.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {300, 120});
    auto& image = o.Add<Image>();
    image.color = {0.2f, 0.6f, 0.2f, 1};
    // The action is empty because only the button's look is under test.
    auto& button = o.Add<Button>().Bind("FarmPanel.Upgrade", [] {});
    auto& caption = o.CreateChild("Caption");
    caption.Add<Text>().text = "Upgrade";
    // Redraws before sampling, so each call reflects the button's state at that moment. It relies
    // on drawing order: the image comes first in the batch and its child caption last.
    auto colours = [&] {
        Draw();
        const auto& v = batch.vertices();
        // The image's first corner, the caption's last glyph.
        std::array<uint8_t, 4> face, glyph;
        std::copy_n(v.front().rgba, 4, face.begin());
        std::copy_n(v.back().rgba, 4, glyph.begin());
        return std::pair{face, glyph};
    };
    auto normal = colours();
    // Held down by a finger: darker, and the key sinks a little.
    const ScreenRect r = *Ui::ScreenRectOf(o);
    Input::QueuePointerDown(r.center());
    // Queued input takes effect only when a frame runs, so pressed() would still be false without
    // this.
    app.Frame();
    ASSERT_TRUE(button.pressed());
    auto held = colours();
    // Index 1 is green, the face's strongest channel, where darkening shows most clearly.
    EXPECT_LT(held.first[1], normal.first[1]);
    Input::QueuePointerUp(r.center());
    app.Frame();
    EXPECT_EQ(colours().first, normal.first) << "released: back to normal";
    // Set only after the release has been checked, so the greyed look is not mixed with the held
    // one.
    button.interactable = false;
    auto greyed = colours();
    // Washed toward grey: green loses its lead over red, the whole face and caption fade.
    EXPECT_LT(greyed.first[1] - greyed.first[0], normal.first[1] - normal.first[0]);
    // Index 3 is alpha: fading is checked on face and caption separately, since they are different
    // objects and only the face belongs to the button itself.
    EXPECT_LT(greyed.first[3], normal.first[3]);
    EXPECT_LT(greyed.second[3], normal.second[3]);
}

// A greyed control pressed runs nothing, but shakes and says why in a line beside it, whether the press
// came from a finger or from the driver; the line goes after a moment.
TEST_F(UiDrawTest, APressedGreyedControlSaysWhyAndShakes) {
    auto& canvas = Canvas();
    struct Case {
        const char* name;
        std::function<std::string()> reason;
        const char* shown;
        bool byTouch;
    };
    const Case cases[] = {
        {"Deploy", [] { return std::string("Not enough command"); }, "Not enough command", true},
        {"Research", [] { return std::string("Not enough coins"); }, "Not enough coins", false},
        {"Campaign", nullptr, Ui::kGeneralRefusal, true},
    };
    float y = -300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui::ForgetRefusedPress();
        auto& o = canvas.CreateChild(c.name);
        o.Add<UiRect>().At({0.5f, 0.5f}, {0, y}, {300, 120});
        y += 300;
        o.Add<Image>().color = {0.2f, 0.6f, 0.2f, 1};
        int ran = 0;
        auto& button = o.Add<Button>().Bind(std::string("Panel.") + c.name, [&ran] { ++ran; });
        button.interactable = false;
        button.refusalReason = c.reason;
        o.CreateChild("Caption").Add<Text>().text = c.name;
        app.Frame();
        auto before = Draw();
        const float x = batch.vertices().front().x;
        for (const auto& t : before) EXPECT_NE(t.text, c.shown) << "no line before a press";
        if (c.byTouch) {
            const ScreenRect r = *Ui::ScreenRectOf(o);
            Input::QueuePointerDown(r.center());
            app.Frame();
            Input::QueuePointerUp(r.center());
            app.Frame();
        } else {
            EXPECT_EQ(Ui::Press(std::string(c.name)).status, PressStatus::Unresponsive);
        }
        EXPECT_EQ(ran, 0) << "the press still runs nothing";
        auto after = Draw();
        auto line =
            std::find_if(after.begin(), after.end(), [&](const auto& t) { return t.text == c.shown; });
        ASSERT_NE(line, after.end()) << "a pressed greyed control says why";
        EXPECT_EQ(line->object, &o);
        const ScreenRect r = *Ui::ScreenRectOf(o);
        EXPECT_TRUE(line->ink.yMin >= r.yMax || line->ink.yMax <= r.yMin)
            << "beside the control, not over it";
        app.Step(0.05);
        Draw();
        EXPECT_NE(batch.vertices().front().x, x) << "and shakes";
        app.Step(2);
        auto later = Draw();
        for (const auto& t : later) EXPECT_NE(t.text, c.shown) << "the line goes after a moment";
        EXPECT_EQ(batch.vertices().front().x, x) << "and the shake settles";
        Destroy(o);
        app.Frame();
    }
}

TEST_F(UiDrawTest, ACaptionKeepsOffItsControlsEdges) {
    auto& canvas = Canvas();
    auto& control = canvas.CreateChild("King");
    control.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {200, 144});
    control.Add<Image>().sprite = "button";
    auto& caption = control.Add<Text>();
    caption.text = "King";
    caption.fontSize = 38;
    control.Add<Button>().Bind("CityBuilder.OpenHeroPanel", [] {});
    const ScreenRect box = *Ui::ScreenRectOf(control);
    for (TextAlign align : {TextAlign::MiddleLeft, TextAlign::MiddleRight}) {
        caption.alignment = align;
        auto drawn = Draw();
        ASSERT_EQ(drawn.size(), 1u);
        const float room = align == TextAlign::MiddleLeft ? drawn[0].ink.xMin - box.xMin : box.xMax - drawn[0].ink.xMax;
        EXPECT_GE(room, 12) << "not flush against the edge";
        EXPECT_LE(room, 24);
    }
}

// A text is one quad a letter, whatever its rim: light texts and the labels over the world carry a dark
// rim in those quads (a cut lower down the distance field than the letters'), dark texts none.
TEST_F(UiDrawTest, ATextIsOneQuadALetterWithItsRimInIt) {
    struct Case {
        const char* what;
        Color color;
        bool rim;
    } cases[] = {{"a light text", {1, 0.95f, 0.8f, 1}, true}, {"a dark text", {0.2f, 0.15f, 0.1f, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.Clear();
        batch.Text("Farm", {0, 0, 400, 100}, 40, TextAlign::MiddleCenter, false, c.color);
        const auto& v = batch.vertices();
        ASSERT_EQ(v.size(), 4u * 6);
        for (const auto& vx : v) {
            EXPECT_EQ(vx.shape[2] > 0, c.rim);
            if (c.rim) {
                EXPECT_LT(vx.shape[3], vx.style[1]) << "the rim reaches out past the letters";
            }
        }
    }
    // A label over the world: an outline about a fifteenth of its height wide, nearly opaque.
    auto& eye = app.runtime().activeScene().Create("Main Camera");
    eye.tag = "MainCamera";
    auto& camera = eye.Add<Camera>();
    batch.Clear();
    const float h = 1080 * 0.05f;
    render::WorldLabel label;
    label.world = {0, 0, 10};
    label.text = "+25";
    label.color = {1, 0.9f, 0.3f, 1};
    label.height = 2 * 10 * std::tan(camera.fieldOfView * Mathf::Deg2Rad / 2) * 0.05f;
    render::BuildLabels(batch, {label}, camera, 1080);
    const auto& v = batch.vertices();
    ASSERT_EQ(v.size(), 3u * 6);
    const float cutBelow = v[0].style[1] - v[0].shape[3];
    EXPECT_NEAR(cutBelow / batch.FieldPerPixel(h), h * 0.07f, 0.5f) << "the outline's width in pixels";
    EXPECT_GT(v[0].shape[2], 0.9f);
}

TEST(LabelSidestep, ALabelStandsAsideOnlyAsFarAsItTakes) {
    std::vector<ScreenRect> taken;
    const ScreenRect label{100, 100, 160, 120};
    EXPECT_EQ(render::LabelSidestep(label, taken), 0) << "nothing in the way";
    // The same reward a second time, at the same spot: beside the first, clear of it.
    const float second = render::LabelSidestep(label, taken);
    EXPECT_GE(std::abs(second), 60);
    EXPECT_LE(std::abs(second), 60 + 20 * 0.35f + 0.01f);
    // A third goes to the free side, not over either.
    const float third = render::LabelSidestep(label, taken);
    EXPECT_GE(std::abs(third), 60);
    EXPECT_NE(third > 0, second > 0);
    // One a line above or below the others meets none of them and stays where it is.
    EXPECT_EQ(render::LabelSidestep({100, 140, 160, 160}, taken), 0);
    EXPECT_EQ(taken.size(), 4u);
}

TEST(SpriteStyles, NamesMapToStyles) {
    using render::SpriteStyle;
    // An empty name has its own plain style and does not fall through to the rounded tile given to
    // the unknown name below.
    EXPECT_EQ(render::StyleOf(""), SpriteStyle::Plain);
    EXPECT_EQ(render::StyleOf("panel"), SpriteStyle::Panel);
    EXPECT_EQ(render::StyleOf("button"), SpriteStyle::Button);
    EXPECT_EQ(render::StyleOf("circle"), SpriteStyle::Circle);
    EXPECT_EQ(render::StyleOf("glyph:★"), SpriteStyle::Glyph);
    EXPECT_EQ(render::StyleOf("coinIcon"), SpriteStyle::Rounded)
        << "pictures we do not have draw as soft tiles";
}

}  // namespace
