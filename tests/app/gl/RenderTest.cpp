// The renderer on a real GL context (off-screen): shapes where the camera sees them, the sky behind,
// health bars and UI on top, on desktop GL 3.3 and on OpenGL ES 3.0 alike.
#include <gtest/gtest.h>

#include "app/desktop/GlWindow.h"
#include "app/headless/Headless.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "render/Gl.h"
#include "render/Renderer.h"

namespace {

// Draws small scenes with the real renderer into an off-screen target, reads the pixels back and
// checks colours at points found through the camera. The fixture first creates a hidden window for
// its GL context, then the renderer and the target that need it. A test fills the scene and then
// calls Draw, which runs one frame of the app before rendering. Every test runs once for each
// Backend.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kW = 320, kH = 180;

struct Backend {
    const char* name;
    bool onlyEs;
};

class RenderTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        UseOffscreenIfNoDisplay();
        WindowOptions o;
        // The window only supplies the context, so its size does not matter; the pictures come
        // from the target.
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        o.samples = 0;
        o.vsync = false;
        o.onlyEs = GetParam().onlyEs;
        std::string error;
        // A machine that lacks this kind of context skips the test, but once there is a context, a
        // renderer or target that cannot be set up is a failure.
        if (!window.Create(o, error)) GTEST_SKIP() << "no " << GetParam().name << " context here: " << error;
        ASSERT_TRUE(renderer.Init(window.backend(), kFont, error)) << error;
        ASSERT_TRUE(target.Create(kW, kH, 0, error)) << error;
        // The screen has to be as large as the target, because points from WorldToScreenPoint are
        // used as its pixel positions.
        Screen::SetSize(kW, kH);
    }
    // The screen size is global state, so it is set back for the tests that follow.
    void TearDown() override { Screen::SetSize(1920, 1080); }

    render::Picture Draw() {
        app.Frame();
        target.Bind();
        renderer.Draw(app.runtime(), kW, kH, 0);
        return target.Read();
    }
    Scene& scene() { return app.runtime().activeScene(); }
    GameObject& AddCamera(Vec3 at, Quat rotation = {}) {
        auto& c = scene().Create("Main Camera");
        c.tag = "MainCamera";
        c.localPosition = at;
        c.localRotation = rotation;
        c.Add<Camera>();
        return c;
    }
    static bool Near(render::Rgba p, Color c, int tolerance) {
        // Alpha is not compared. A channel of 0.5 becomes 128, so a tolerance of 8 accepts 120 to
        // 136.
        auto ch = [](float v) { return int(std::lround(v * 255)); };
        return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
               std::abs(p.b - ch(c.b)) <= tolerance;
    }

    // Members are destroyed in reverse order, so the target and the renderer go while the window
    // and its context still exist.
    Headless app;
    GlWindow window;
    render::Renderer renderer;
    render::RenderTarget target;
};

TEST_P(RenderTest, DrawsLooksWhereTheCameraSeesThemOverSkyAndGround) {
    // The camera is at the height of the box and straight in front of it, which puts the box at
    // the centre of the picture.
    AddCamera({0, 1, -6});
    auto& box = scene().Create("crate");
    box.localPosition = {0, 1, 0};
    box.Add<Look>().Part(Shape::Box, {}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.1f, 0.1f, 1});
    auto& sphere = scene().Create("ball");
    sphere.localPosition = {2.6f, 1, 0};
    sphere.Add<Look>().Part(Shape::Sphere, {}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1});
    render::Picture p = Draw();
    render::Rgba centre = p.At(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    // The sphere sits right of centre; it is blue.
    Vec3 s = Camera::main()->WorldToScreenPoint(sphere.position());
    // Screen y counts up from the bottom and picture rows count down from the top, so y = 0 is row
    // 179.
    render::Rgba ball = p.At(int(s.x), kH - 1 - int(s.y));
    EXPECT_GT(ball.b, ball.r + 40);
    // Sky above, ground below: the frame is not one colour.
    EXPECT_TRUE(Near(p.At(2, 2), renderer.environment.sky, 12));
    render::Rgba ground = p.At(2, kH - 3);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_EQ(renderer.stats().instances, 3u) << "the box, the ball and the ground";
}

TEST_P(RenderTest, DrawsBarsAndUiOverTheWorld) {
    AddCamera({0, 1, -6});
    auto& unit = scene().Create("soldier");
    auto& look = unit.Add<Look>();
    look.Part(Shape::Capsule, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, {0.8f, 0.8f, 0.8f, 1});
    look.barFill = 0.5f;
    look.barHeight = 2.2f;
    look.barColor = {0.1f, 0.9f, 0.1f, 1};

    auto& canvas = scene().Create("Canvas");
    // The reference resolution equals the target's, so one layout unit is one pixel.
    canvas.Add<UiCanvas>().referenceResolution = {320, 180};
    auto& panel = canvas.CreateChild("Panel");
    panel.Add<UiRect>().At({0, 0}, {10, 10}, {120, 50});
    panel.Add<Image>().color = {1, 1, 0, 1};
    auto& label = panel.CreateChild("Label");
    label.Add<UiRect>().Stretch();
    auto& text = label.Add<Text>();
    text.text = "Gold";
    text.fontSize = 30;
    text.color = {0, 0, 0, 1};

    render::Picture p = Draw();
    // The bar's left (filled) half is green, its right half the dark back.
    Vec3 b = Camera::main()->WorldToScreenPoint(unit.TransformPoint({0, 2.2f, 0}));
    int by = kH - 1 - int(b.y);
    // Sampling 6 pixels to each side of the middle keeps clear of the edge where the filled half
    // ends.
    EXPECT_GT(p.At(int(b.x) - 6, by).g, 150);
    EXPECT_LT(p.At(int(b.x) + 6, by).g, 60);
    // The panel covers the bottom-left corner in yellow, and its text is drawn in black on it.
    EXPECT_TRUE(Near(p.At(14, kH - 14), {1, 1, 0, 1}, 8));
    // The count has to be right before the first entry is read.
    ASSERT_EQ(renderer.drawnTexts().size(), 1u);
    const ScreenRect ink = renderer.drawnTexts()[0].ink;
    int dark = 0;
    for (int y = int(ink.yMin); y < int(ink.yMax); ++y)
        for (int x = int(ink.xMin); x < int(ink.xMax); ++x)
            if (Near(p.At(x, kH - 1 - y), {0, 0, 0, 1}, 40)) ++dark;
    // Smoothed edges blend with the yellow, so the test asks for enough nearly black pixels rather
    // than an exact number.
    EXPECT_GT(dark, 30);
}

// The sun shades what stands behind a tall post from it, at both settings: on a GPU through the shadow
// map, on a software renderer as shapes flattened onto the ground.
TEST_P(RenderTest, ATallPostCastsAShadowOnTheGroundAwayFromTheSun) {
    for (render::Quality quality : {render::Quality::Full(), render::Quality::Light()}) {
        SCOPED_TRACE(quality.shadows == render::Quality::Shadows::Map ? "shadow map" : "ground shadows");
        std::string error;
        ASSERT_TRUE(renderer.SetQuality(quality, error)) << error;
        // Looking straight down on a post 4 m tall.
        GameObject& camera = AddCamera({0, 30, 0}, Quat::Euler(90, 0, 0));
        auto& post = scene().Create("post");
        post.Add<Look>().Part(Shape::Box, {0, 2, 0}, {0.6f, 4, 0.6f}, {0.8f, 0.8f, 0.8f, 1});
        render::Picture p = Draw();
        const Vec3 toSun = renderer.environment.toSun;
        // Ground points 2 m from the post's foot, down-sun (in its shadow) and up-sun (in the light).
        auto at = [&](float sign) {
            Vec3 w = Vec3{toSun.x, 0, toSun.z}.Normalized() * (2.f * sign);
            Vec3 s = Camera::main()->WorldToScreenPoint(w);
            return p.At(int(s.x), kH - 1 - int(s.y));
        };
        render::Rgba shaded = at(-1), lit = at(1);
        EXPECT_LT(shaded.g + 20, lit.g) << "shade " << int(shaded.g) << " against sun " << int(lit.g);
        Destroy(post);
        Destroy(camera);
        app.Frame();
    }
}

// A panel's backdrop is the scene as it was when the panel opened, dimmed and softened, not black; it is
// drawn once and kept while the panel stays.
TEST_P(RenderTest, APanelShowsTheSceneBehindItKeptFromTheFrameItOpened) {
    AddCamera({0, 1, -6});
    auto& box = scene().Create("crate");
    box.localPosition = {0, 1, 0};
    box.Add<Look>().Part(Shape::Box, {}, {3, 3, 3}, {0.9f, 0.1f, 0.1f, 1});
    Draw();
    const uint32_t before = renderer.snapshotCount();
    auto& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>();
    auto& panel = canvas.CreateChild("Panel");
    panel.Add<UiRect>().Stretch();
    panel.Add<UiCanvas>().fullScreenOverlay = true;
    render::Picture p = Draw();
    EXPECT_EQ(renderer.snapshotCount(), before + 1);
    render::Rgba centre = p.At(kW / 2, kH / 2), corner = p.At(2, 2);
    EXPECT_GT(centre.r, centre.g + 40) << "the red crate shows through";
    EXPECT_GT(corner.b, corner.r) << "and the sky above it";
    EXPECT_GT(p.DistinctColours(0, 0, kW, kH), 1);
    // Kept: the crate leaves, the picture stays the one taken as the panel opened.
    Destroy(box);
    for (int i = 0; i < 3; ++i) p = Draw();
    EXPECT_EQ(renderer.snapshotCount(), before + 1);
    EXPECT_GT(p.At(kW / 2, kH / 2).r, p.At(kW / 2, kH / 2).g + 40);
    // Closed and opened again: a new picture, now without the crate.
    panel.SetActive(false);
    Draw();
    panel.SetActive(true);
    p = Draw();
    EXPECT_EQ(renderer.snapshotCount(), before + 2);
    EXPECT_LT(p.At(kW / 2, kH / 2).r, p.At(kW / 2, kH / 2).g + 40);
}

TEST_P(RenderTest, WithoutACameraOnlyTheUiIsDrawn) {
    auto& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>().fullScreenOverlay = true;
    render::Picture p = Draw();
    // The ground counts as an instance too, so zero means that it was left out as well.
    EXPECT_EQ(renderer.stats().instances, 0u);
    // An overlay hides everything below it, even where it draws nothing itself.
    EXPECT_FALSE(Near(p.At(kW / 2, kH / 2), renderer.environment.sky, 12));
    EXPECT_EQ(p.DistinctColours(0, 0, kW, kH), 1);
}

// A frame drawn in halves shows what it was when it was worked out, whatever happens before its GL work
// is issued (the window steps the next frame in between); with nothing worked out, no GL work at all.
TEST_P(RenderTest, AFrameDrawnInHalvesShowsTheSceneAsItWasPrepared) {
    AddCamera({0, 1, -6});
    auto& box = scene().Create("crate");
    box.localPosition = {0, 1, 0};
    box.Add<Look>().Part(Shape::Box, {}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.1f, 0.1f, 1});
    const render::Picture whole = Draw();
    app.Frame();
    target.Bind();
    ASSERT_TRUE(renderer.Prepare(app.runtime(), kW, kH, 0));
    box.localPosition = {40, 1, 0};  // out of sight before the GL work
    renderer.Submit();
    const render::Picture halves = target.Read();
    EXPECT_EQ(halves.pixels, whole.pixels);
    // Submitted once: a second Submit draws nothing over what another draw left.
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    renderer.Submit();
    EXPECT_EQ(target.Read().DistinctColours(0, 0, kW, kH), 1);
}

// A panel is one quad whose pixels hold its three layers: the face in its colour, a rim a shade darker
// inside its edge, a soft shadow below it darker than what is behind; a raised button's underside shows
// below its face. Measured against the same colours the layers were drawn in one by one.
TEST_P(RenderTest, APanelShowsItsFaceRimAndShadowAndAButtonItsUnderside) {
    auto& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>().referenceResolution = {320, 180};
    auto& back = canvas.CreateChild("Back");
    back.Add<UiRect>().Stretch();
    back.Add<Image>().color = {1, 1, 1, 1};  // white behind, so a shadow shows
    const Color face{0.2f, 0.6f, 1.0f, 1};
    auto& panel = canvas.CreateChild("Panel");
    panel.Add<UiRect>().At({0, 0}, {40, 60}, {120, 80});
    auto& image = panel.Add<Image>();
    image.color = face;
    image.sprite = "panel";
    auto& button = canvas.CreateChild("Button");
    button.Add<UiRect>().At({0, 0}, {200, 60}, {80, 60});
    button.Add<Image>().color = face;
    button.Get<Image>()->sprite = "button";
    button.Add<Button>();
    // A see-through panel keeps its middle see-through (only an opaque face's middle is drawn unblended).
    auto& glass = canvas.CreateChild("Glass");
    glass.Add<UiRect>().At({0, 0}, {200, 130}, {100, 40});
    glass.Add<Image>().color = {0, 0, 0, 0.5f};
    glass.Get<Image>()->sprite = "panel";
    render::Picture p = Draw();
    auto at = [&](int x, int y) { return p.At(x, kH - 1 - y); };  // y up, as the interface lays out
    // Its face, rim and shadow at half opacity each over the white: 0.86 × 0.5 × 0.5 of the white shows.
    EXPECT_TRUE(Near(at(250, 150), {0.215f, 0.215f, 0.215f, 1}, 5))
        << "the white behind shows through: " << int(at(250, 150).r);
    // The panel spans x 40..160, y 60..140 (one pixel a unit at this size).
    EXPECT_TRUE(Near(at(100, 100), face, 4)) << "the face";
    EXPECT_TRUE(Near(at(100, 61), {face.r * 0.72f, face.g * 0.72f, face.b * 0.72f, 1}, 6)) << "the rim";
    const render::Rgba shadow = at(100, 56);
    EXPECT_LT(shadow.r, 230);
    EXPECT_GT(shadow.r, 150) << "a soft shadow, not black";
    EXPECT_EQ(shadow.r, shadow.b) << "a grey shadow";
    EXPECT_TRUE(Near(at(100, 30), {1, 1, 1, 1}, 2)) << "white well below";
    // The button spans x 200..280, y 60..120: its face, and its underside just below it.
    EXPECT_TRUE(Near(at(240, 90), face, 4));
    EXPECT_TRUE(Near(at(240, 58), {face.r * 0.62f, face.g * 0.62f, face.b * 0.62f, 1}, 6)) << "the underside";
    EXPECT_TRUE(Near(at(240, 50), {1, 1, 1, 1}, 2));
}

// On the software setting a unit is a picture of itself (render/Sprites.h): it must stand where its
// parts stood, as tall and as wide, in their colours, from the side it faces, at rest and falling.
TEST_P(RenderTest, AUnitDrawnAsASpriteStandsWhereAndAsLargeAsItsParts) {
    AddCamera({0, 4.5f, -6}, Quat::LookRotation(Vec3{0, -3.5f, 6}.Normalized()));
    const Color red{0.95f, 0.1f, 0.1f, 1}, yellow{0.95f, 0.9f, 0.1f, 1};
    auto& soldier = scene().Create("soldier");
    soldier.localRotation = Quat::AngleAxis(-90, {0, 1, 0});  // faces left: its shield toward the camera
    auto& look = soldier.Add<Look>();
    look.Part(Shape::Box, {0, 0.45f, 0}, {0.4f, 0.9f, 0.3f}, {0.25f, 0.25f, 0.3f, 1});
    look.Part(Shape::Box, {0, 1.25f, 0}, {0.6f, 0.7f, 0.35f}, red);
    look.Part(Shape::Sphere, {0, 1.8f, 0}, {0.35f, 0.35f, 0.35f}, {0.9f, 0.75f, 0.6f, 1});
    look.Part(Shape::Cylinder, {-0.3f, 1.2f, 0}, {0.5f, 0.06f, 0.5f}, yellow, Quat::AngleAxis(90, {0, 0, 1}));
    auto& animator = soldier.Add<Animator>();
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
    };
    auto boxOf = [&](const render::Picture& p, Color c) {
        Box b;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const render::Rgba q = p.At(x, y);
                const bool redish = c.g < 0.5f ? q.r > 120 && q.g < 70 && q.b < 70
                                               : q.r > 120 && q.g > 110 && q.b < 70;
                if (!redish) continue;
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y), b.n + 1};
            }
        return b;
    };
    std::string error;
    // Ahead of the camera and off to its side (seen along its own line, not the camera's), at rest and
    // fallen.
    for (auto [x, condition] : {std::pair{0.f, 0}, std::pair{3.f, 0}, std::pair{0.f, 3}}) {
        soldier.localPosition = {x, 0, 0};
        animator.SetInteger("Condition", condition);
        render::Picture pictures[2];
        for (int sprite = 0; sprite < 2; ++sprite) {
            render::Quality q = render::Quality::Plain();
            q.spritesBelowPixels = sprite ? render::Quality::kEveryUnit : 0;
            ASSERT_TRUE(renderer.SetQuality(q, error)) << error;
            // A fall takes a moment: the picture is of the fallen unit, long after.
            app.Frame();
            target.Bind();
            renderer.Draw(app.runtime(), kW, kH, 0);
            renderer.Draw(app.runtime(), kW, kH, 0.8);
            pictures[sprite] = target.Read();
            EXPECT_EQ(renderer.stats().sprites, size_t(sprite));
        }
        for (Color c : {red, yellow}) {
            // A cell is lit as the heading it shows, up to a few tens of degrees from the unit's own
            // for one seen off to the side: its shield, facing across the sun, may fall in shade.
            if (x != 0 && c == yellow) continue;
            const Box parts = boxOf(pictures[0], c), sprite = boxOf(pictures[1], c);
            SCOPED_TRACE(::testing::Message() << "at x " << x << ", condition " << condition
                                              << (c.g < 0.5f ? ", the body" : ", the shield"));
            ASSERT_GT(parts.n, 20);
            EXPECT_NEAR(sprite.n, parts.n, parts.n * 0.35 + 4);
            EXPECT_NEAR(sprite.x0, parts.x0, 3);
            EXPECT_NEAR(sprite.x1, parts.x1, 3);
            EXPECT_NEAR(sprite.y0, parts.y0, 3);
            EXPECT_NEAR(sprite.y1, parts.y1, 3);
        }
    }
}

// A light text reads over a light ground by its dark rim, drawn in the same pixels as its letters: around
// the white ink lie pixels darker than the ground, the rim's colour at its opacity at the darkest. A dark
// text has no rim: nothing is darker than its own colour.
TEST_P(RenderTest, ALightTextHasADarkRimAroundItsLettersAndADarkTextNone) {
    auto& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>().referenceResolution = {320, 180};
    auto& back = canvas.CreateChild("Back");
    back.Add<UiRect>().Stretch();
    back.Add<Image>().color = {0.8f, 0.8f, 0.8f, 1};
    auto label = [&](const char* name, Vec2 at, Color c) {
        auto& o = canvas.CreateChild(name);
        o.Add<UiRect>().At({0, 0}, at, {140, 60});
        auto& t = o.Add<Text>();
        t.text = "Mill";
        t.fontSize = 48;
        t.color = c;
    };
    label("Light", {10, 60}, {1, 1, 1, 1});
    label("Dark", {170, 60}, {0.3f, 0.3f, 0.3f, 1});
    render::Picture p = Draw();
    auto darkest = [&](int x0, int x1) {
        int lowest = 255, highest = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = x0; x < x1; ++x) {
                lowest = std::min<int>(lowest, p.At(x, y).r);
                highest = std::max<int>(highest, p.At(x, y).r);
            }
        return std::pair{lowest, highest};
    };
    const auto [lightLow, lightHigh] = darkest(0, 160);
    EXPECT_GE(lightHigh, 250) << "the white ink";
    // The rim's darkest: its colour at 0.65 over the ground (0.8), about 0.31.
    EXPECT_NEAR(lightLow, 0.35 * 0.8 * 255 + 0.65 * 0.05 * 255, 14) << "the rim";
    const auto [darkLow, darkHigh] = darkest(160, kW);
    EXPECT_NEAR(darkLow, 0.3 * 255, 3) << "no rim darker than the dark text's own colour";
    EXPECT_NEAR(darkHigh, 0.8 * 255, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderTest,
                         ::testing::Values(Backend{"OpenGL 3.3 core", false}, Backend{"OpenGL ES 3.0", true}),
                         [](const auto& info) {
                             // The Backend names hold spaces and dots, which gtest does not allow
                             // in a test name.
                             return std::string(info.param.onlyEs ? "Es30" : "Desktop33");
                         });

}  // namespace
