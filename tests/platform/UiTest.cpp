// The retained UI: labels, layout across screen shapes, drawing order, visibility and refused presses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "app/headless/Headless.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace {

// Fixture for tests that build small UI trees in the active scene and then query them through the
// static `Ui` functions. No frame is run between a change and its check, so results must follow
// the objects' present state.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The same size as the canvas reference, so one reference unit is one pixel and the
        // expected rectangles can be worked out directly.
        Screen::SetSize(1920, 1080);
        Logs::SetEcho(false);
        Logs::Take();
    }
    // The screen size is global, so a test that turned the screen to portrait must not pass that
    // on to the next one.
    void TearDown() override { Screen::SetSize(1920, 1080); }

    Scene& scene() { return app.runtime().activeScene(); }

    GameObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
        auto& o = scene().Create(name);
        o.Add<UiCanvas>().sortOrder = sortOrder;
        return o;
    }
    // A 200×100 button centred on `at` (reference units from the canvas centre).
    Button& MakeButton(
        GameObject& parent, const std::string& name, const std::string& label, Vec2 at = {},
        std::function<void()> op = [] {}) {
        auto& o = parent.CreateChild(name);
        o.Add<UiRect>().At({0.5f, 0.5f}, at, {200, 100});
        o.Add<Image>();
        // Bind is also where the label's form is checked and a malformed one logged, so a bad
        // label given here adds a line to the log.
        return o.Add<Button>().Bind(label, std::move(op));
    }
    std::vector<std::string> Labels(const std::vector<Button*>& buttons) {
        std::vector<std::string> out;
        for (Button* b : buttons) out.push_back(b->label());
        return out;
    }

    // googletest builds a new fixture for each test, so each one also starts with its own app.
    Headless app;
};

// ---- labels ------------------------------------------------------------------------------------------

TEST_F(UiTest, LabelsFormatEachKindOfArgument) {
    struct Case {
        std::string got, want;
    };
    std::string name = "bear";
    // Arguments are joined by commas without spaces, and strings are quoted, which keeps the text
    // "1" apart from the number 1. The strings given as a literal and as a `std::string` must
    // print alike.
    Case cases[] = {
        {Ui::Label("CityBuilder", "ToFightScene"), "CityBuilder.ToFightScene"},
        {Ui::Label("Market", "BuyFood", 1), "Market.BuyFood(1)"},
        {Ui::Label("Market", "BuyFood", -3), "Market.BuyFood(-3)"},
        {Ui::Label("BarracksResearch", "ResearchUnit", 2.1f), "BarracksResearch.ResearchUnit(2.1)"},
        {Ui::Label("BarracksResearch", "ResearchUnit", 2.0f), "BarracksResearch.ResearchUnit(2)"},
        {Ui::Label("A", "B", 0.5f), "A.B(0.5)"},
        {Ui::Label("A", "B", 1e-7f), "A.B(1e-7)"},
        {Ui::Label("A", "B", 1.1), "A.B(1.1)"},  // a double prints as the float it would be stored as
        {Ui::Label("HuntHex", "SelectMonster", "bear"), "HuntHex.SelectMonster(\"bear\")"},
        {Ui::Label("HuntHex", "SelectMonster", name), "HuntHex.SelectMonster(\"bear\")"},
        {Ui::Label("A", "B", 1, 0.25f, "x", true), "A.B(1,0.25,\"x\",true)"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
        // Ties the two functions together: whatever Label builds here must also pass the form
        // check.
        EXPECT_TRUE(Ui::IsWellFormedLabel(c.got)) << c.got;
    }
}

TEST_F(UiTest, FloatsPrintShortestAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain digits run from 0.000001 up to below 1e21, with an exponent outside that range. Only
    // the digits needed to find the float again are printed, then zeros: the float nearest 1e20 is
    // really 100000002004087734272. Negative zero loses its sign.
    Case cases[] = {
        {2.1f, "2.1"},
        {2.0f, "2"},
        {0.5f, "0.5"},
        {1.1f, "1.1"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-2.5f, "-2.5"},
        {-0.0f, "0"},
        {1.f / 3.f, "0.33333334"},
        {100000.f, "100000"},
        {16777216.f, "16777216"},
        {1e20f, "100000000000000000000"},
        {1e21f, "1e+21"},
        {1.5e22f, "1.5e+22"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-6f, "0.000001"},
        {1.25e-6f, "0.00000125"},
        {1e-7f, "1e-7"},
        {-2.5e-9f, "-2.5e-9"},
        {1e-45f, "1e-45"},  // the smallest subnormal
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (auto& c : cases) EXPECT_EQ(Ui::FormatFloat(c.value), c.text) << c.text;

    // Every text reads back as the very same float, across many magnitudes.
    uint32_t bits = 0x00000001;
    // A fixed sequence, so a failure repeats on each run. It starts at the smallest subnormal, and
    // the unsigned arithmetic wraps at 32 bits, which C++ defines.
    for (int i = 0; i < 20000; ++i, bits = bits * 1664525u + 1013904223u) {
        float v;
        // Clears the sign and the lowest exponent bit. The exponent can then never be all ones,
        // which would mean infinity or NaN: 0xffffffff becomes 0x7f7fffff, the largest finite
        // float.
        uint32_t b = bits & 0x7f7fffffu;  // finite, positive
        // Copies the bits because reading an integer through a float pointer would be undefined
        // behaviour.
        std::memcpy(&v, &b, sizeof v);
        std::string text = Ui::FormatFloat(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        // Together with the next check this rejects untrimmed forms such as "1.0e-7" or "2.".
        EXPECT_EQ(text.find(".0e"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
    }
}

TEST_F(UiTest, LabelShapesAndMatching) {
    for (const char* good :
         {"A.B", "City_Builder.To2", "Market.BuyFood(1)", "A.B(1,2.5,\"x\")", "A.B(\"a,b\")"})
        EXPECT_TRUE(Ui::IsWellFormedLabel(good)) << good;
    // Parentheses need at least one argument, spaces are not allowed between arguments, quotes and
    // parentheses must close, and there is exactly one dot between two names, neither of which may
    // start with a digit.
    for (const char* bad : {"", "ToFightScene", "A.", ".B", "A.B()", "A.B(1, 2)", "A.B(1,)", "A.B(1",
                            "A.B(\"x)", "A.B.C", "A B.C", "1A.B"})
        EXPECT_FALSE(Ui::IsWellFormedLabel(bad)) << bad;

    EXPECT_EQ(Ui::OperationOf("Market.BuyFood(1)"), "Market.BuyFood");
    EXPECT_EQ(Ui::OperationOf("CityBuilder.ToFightScene"), "CityBuilder.ToFightScene");

    struct Case {
        const char* query;
        bool matches;
    };
    // The class and the arguments may each be left out of a query, but what is given must match in
    // full. The operation name is required, so the class alone, a prefix such as "Buy" and an
    // empty query match nothing.
    for (auto [query, matches] : {Case{"Market.BuyFood(1)", true}, Case{"Market.BuyFood", true},
                                  Case{"BuyFood(1)", true}, Case{"BuyFood", true}, Case{"BuyFood(2)", false},
                                  Case{"Market", false}, Case{"Buy", false}, Case{"", false}})
        EXPECT_EQ(Ui::LabelMatches("Market.BuyFood(1)", query), matches) << query;
    // A float argument's dot is not the class separator.
    EXPECT_TRUE(Ui::LabelMatches("A.B(2.5)", "B(2.5)"));
}

TEST_F(UiTest, MalformedLabelIsLoggedButTheControlStillWorks) {
    auto& canvas = MakeCanvas("Canvas");
    int runs = 0;
    Button& b = MakeButton(canvas, "Go", "ToFightScene", {}, [&] { ++runs; });
    // The log was emptied in SetUp, so the single line comes from building this button. The press
    // afterwards finds it by the same malformed text.
    auto logs = Logs::Take();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("malformed label \"ToFightScene\""), std::string::npos) << logs[0];
    EXPECT_EQ(b.label(), "ToFightScene");
    EXPECT_TRUE(Ui::Press("ToFightScene").ok());
    EXPECT_EQ(runs, 1);
}

// ---- layout ------------------------------------------------------------------------------------------

TEST_F(UiTest, CanvasScaleModesOnPortraitAndLandscapeScreens) {
    UiCanvas c;  // 1920×1080 reference
    struct Case {
        UiScaleMode mode;
        float w, h, scale;
    };
    // With the ratios width/1920 and height/1080, Expand takes the smaller and Shrink the larger.
    // On 1080x1920 they are 0.5625 and 1.778. The match mode takes their geometric mean, the
    // square root of 0.5625 x 1.778, which is 1.
    Case cases[] = {
        {UiScaleMode::Expand, 1920, 1080, 1},
        {UiScaleMode::Expand, 1280, 720, 2.f / 3.f},
        {UiScaleMode::Expand, 1080, 1920, 0.5625f},  // portrait: the width limits
        {UiScaleMode::Expand, 2400, 1080, 1},        // a long phone: the height limits
        {UiScaleMode::Shrink, 1080, 1920, 1920.f / 1080.f},
        {UiScaleMode::MatchWidthOrHeight, 1080, 1920, 1},  // half way in log space
        {UiScaleMode::MatchWidthOrHeight, 3840, 2160, 2},
        {UiScaleMode::ConstantPixelSize, 1080, 1920, 1},
    };
    for (auto& k : cases) {
        c.scaleMode = k.mode;
        EXPECT_NEAR(c.ScaleFor(k.w, k.h), k.scale, 1e-5f)
            << static_cast<int>(k.mode) << " " << k.w << "x" << k.h;
    }
}

TEST_F(UiTest, AnchoredRectsFollowTheScreenShape) {
    auto& canvas = MakeCanvas("Canvas");
    auto& corner = canvas.CreateChild("corner");
    // The box is placed by its own corner matching the anchor: its far edges are 1920 - 20 = 1900
    // and 1080 - 20 = 1060, and the size of 200 by 80 is taken back from there to 1700 and 980.
    corner.Add<UiRect>().At({1, 1}, {-20, -20}, {200, 80});  // top right, 20 units in
    auto& bar = canvas.CreateChild("bar");
    // The four numbers are insets from the parent's edges, not a position and a size: the far
    // edges lie at 1920 - 30 = 1890 and 1080 - 980 = 100.
    bar.Add<UiRect>().Stretch(10, 0, 30, 980);  // a strip across the top
    auto& inner = bar.CreateChild("group");     // no rect: fills the strip
    auto& label = inner.CreateChild("label");
    // Anchored to the group's left edge at half height. It starts at 10 + 5 = 15, and its 50 units
    // are centred on 50, giving 25 to 75.
    label.Add<UiRect>().At({0, 0.5f}, {5, 0}, {100, 50});
    auto& whole = canvas.CreateChild("whole");
    whole.Add<UiRect>().At({0.5f, 0.5f}, {}, {1920, 1080});

    // Use it only for objects under a canvas. Elsewhere the result is empty, and dereferencing
    // that is undefined.
    auto rect = [](GameObject& o) { return *Ui::ScreenRectOf(o); };

    // Landscape, one pixel per unit.
    EXPECT_EQ(rect(canvas), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_EQ(rect(corner), (ScreenRect{1700, 980, 1900, 1060}));
    EXPECT_EQ(rect(bar), (ScreenRect{10, 0, 1890, 100}));
    EXPECT_EQ(rect(inner), rect(bar));
    EXPECT_EQ(rect(label), (ScreenRect{15, 25, 115, 75}));

    // Portrait: 0.5625 pixels per unit, the corner box still hugs the top right, the reference
    // rectangle still fits across the width.
    Screen::SetSize(1080, 1920);
    // Asked right after the size change, with no layout step between, so the rectangle must be
    // worked out from the current screen.
    ScreenRect c = rect(corner);
    EXPECT_FLOAT_EQ(c.xMax, 1080 - 20 * 0.5625f);
    EXPECT_FLOAT_EQ(c.yMax, 1920 - 20 * 0.5625f);
    EXPECT_FLOAT_EQ(c.width(), 200 * 0.5625f);
    EXPECT_FLOAT_EQ(c.height(), 80 * 0.5625f);
    // 1920 x 0.5625 = 1080 fills the width exactly. The height is only 607.5 pixels, so the
    // rectangle floats around the middle at 960.
    ScreenRect w = rect(whole);
    EXPECT_FLOAT_EQ(w.xMin, 0);
    EXPECT_FLOAT_EQ(w.xMax, 1080);
    EXPECT_FLOAT_EQ(w.center().y, 960);
    EXPECT_TRUE(Ui::IsVisible(corner));
    EXPECT_FLOAT_EQ(*Ui::ScaleOf(label), 0.5625f);

    // Not under a canvas: no rectangle.
    auto& loose = scene().Create("loose");
    loose.Add<UiRect>();
    EXPECT_FALSE(Ui::ScreenRectOf(loose));
    EXPECT_FALSE(Ui::IsVisible(loose));
}

TEST_F(UiTest, DrawOrderFollowsSortOrderThenSceneOrder) {
    auto& top = MakeCanvas("top", 5);
    auto& base = MakeCanvas("base", 0);
    auto& a = base.CreateChild("a");
    a.CreateChild("a1");
    auto& popup = a.CreateChild("popup");  // a nested canvas lifted above everything
    auto& pc = popup.Add<UiCanvas>();
    // Needed for `sortOrder` to lift this nested canvas out of its parent's place in the order.
    // Its child moves along with it.
    pc.overrideSorting = true;
    pc.sortOrder = 9;
    popup.CreateChild("popupChild");
    base.CreateChild("b");
    top.CreateChild("t");
    auto& hidden = base.CreateChild("hidden");
    hidden.SetActive(false);
    scene().Create("world");  // not UI

    std::vector<std::string> names;
    // `base` comes first although it was created after `top`, because 0 sorts below 5. `popup`
    // leaves its place after `a1` and goes last with 9. Inactive objects and those outside a
    // canvas are not listed.
    for (auto& n : Ui::DrawList()) names.push_back(n.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"base", "a", "a1", "b", "top", "t", "popup", "popupChild"}));
}

// ---- visibility and pressing ---------------------------------------------------------------------------

TEST_F(UiTest, VisibilityNeedsActiveAncestorsAnOnScreenRectAndNoOverlayAbove) {
    auto& canvas = MakeCanvas("Canvas");
    auto& panel = canvas.CreateChild("panel");
    Button& inPanel = MakeButton(panel, "inPanel", "Shop.Open");
    // The centre lands at 960 + 1200 = 2160, so even the left edge, at 2060, is beyond the
    // screen's 1920. The next button starts at 1860 and still shows, as a partly visible control
    // counts as visible.
    Button& offscreen = MakeButton(canvas, "off", "Shop.Away", {1200, 0});  // past the right edge
    Button& edge = MakeButton(canvas, "edge", "Shop.Edge", {1000, 0});      // half on screen
    Button& plain = MakeButton(canvas, "plain", "Shop.Plain");

    EXPECT_TRUE(Ui::IsVisible(inPanel.gameObject()));
    EXPECT_FALSE(Ui::IsVisible(offscreen.gameObject()));
    EXPECT_TRUE(Ui::IsVisible(edge.gameObject()));
    panel.SetActive(false);
    EXPECT_FALSE(Ui::IsVisible(inPanel.gameObject()));
    // Disabling the canvas component hides its controls although their objects stay active. Both
    // switches are turned back below so that the overlay checks start from a visible button.
    canvas.Get<UiCanvas>()->SetEnabled(false);
    EXPECT_FALSE(Ui::IsVisible(plain.gameObject()));
    canvas.Get<UiCanvas>()->SetEnabled(true);
    panel.SetActive(true);

    // An advertisement drawn over everything: only its own controls remain.
    auto& ad = MakeCanvas("Ad", 100);
    // An overlay hides what is drawn before it, wherever that lies on the screen. The change to -1
    // further down shows that the drawing order decides, since the same overlay then hides nothing
    // here.
    ad.Get<UiCanvas>()->fullScreenOverlay = true;
    Button& close = MakeButton(ad, "close", "Ads.Close");
    EXPECT_FALSE(Ui::IsVisible(plain.gameObject()));
    EXPECT_TRUE(Ui::IsVisible(close.gameObject()));
    EXPECT_EQ(Labels(Ui::VisibleButtons()), (std::vector<std::string>{"Ads.Close"}));
    ad.Get<UiCanvas>()->sortOrder = -1;  // now drawn below the screen's canvas
    EXPECT_TRUE(Ui::IsVisible(plain.gameObject()));
    ad.Get<UiCanvas>()->sortOrder = 100;
    ad.SetActive(false);
    EXPECT_TRUE(Ui::IsVisible(plain.gameObject()));

    // A loading screen inside the screen's own canvas covers what was created before it, and a
    // higher-sorted canvas stays above it.
    auto& loading = canvas.CreateChild("loading");
    // Without `overrideSorting` this nested canvas stays at its place in the parent's order, after
    // `plain`. `hud` sorts at 1 and is drawn later still, so it is not covered.
    loading.Add<UiCanvas>().fullScreenOverlay = true;
    auto& hud = MakeCanvas("hud", 1);
    Button& hudButton = MakeButton(hud, "hudButton", "Hud.Pause");
    EXPECT_FALSE(Ui::IsVisible(plain.gameObject()));
    EXPECT_TRUE(Ui::IsVisible(loading));
    EXPECT_TRUE(Ui::IsVisible(hudButton.gameObject()));
}

TEST_F(UiTest, PressesAreRefusedExactlyWhenAPlayerCouldNotPress) {
    std::vector<std::string> calls;
    auto& canvas = MakeCanvas("Canvas");
    Button& buy = MakeButton(canvas, "buy", "Market.BuyFood(1)", {-300, 0}, [&] { calls.push_back("buy"); });
    // Side hooks run before the button's operation, although this one is added after it: the
    // recorded calls begin with the click sound.
    buy.AddSideHook([&] { calls.push_back("click sound"); });
    MakeButton(canvas, "buy2", "Market.BuyFood(2)", {300, 0}, [&] { calls.push_back("buy2"); });
    Button& locked = MakeButton(canvas, "locked", "Keep.Upgrade", {0, 300});
    locked.interactable = false;
    auto& panel = canvas.CreateChild("panel");
    MakeButton(panel, "close", "Panel.Close");
    panel.SetActive(false);

    struct Case {
        const char* query;
        int nth;
        PressStatus status;
        const char* label;
    };
    // An `nth` of 0 asks for a single match and is ambiguous when differently labelled buttons
    // fit, while 1 and up pick among the visible ones. Two fit "BuyFood", so 3 gives Hidden.
    // Unknown means no button has that label, even a hidden one. The result carries the full label
    // once a button is settled on, otherwise the query.
    Case cases[] = {
        {"Market.BuyFood(1)", 0, PressStatus::Pressed, "Market.BuyFood(1)"},
        {"BuyFood(2)", 0, PressStatus::Pressed, "Market.BuyFood(2)"},
        {"BuyFood", 0, PressStatus::Ambiguous, "BuyFood"},
        {"Market.BuyFood", 2, PressStatus::Pressed, "Market.BuyFood(2)"},
        {"BuyFood", 3, PressStatus::Hidden, "BuyFood"},
        {"Upgrade", 0, PressStatus::Unresponsive, "Keep.Upgrade"},
        {"Panel.Close", 0, PressStatus::Hidden, "Panel.Close"},
        {"Market.Sell", 0, PressStatus::Unknown, "Market.Sell"},
    };
    for (auto& c : cases) {
        PressResult r = Ui::Press(c.query, c.nth);
        // The `std::string` on one side makes this a comparison of text, and a failure prints the
        // names of the statuses.
        EXPECT_EQ(Ui::ToString(r.status), std::string(Ui::ToString(c.status))) << c.query;
        EXPECT_EQ(r.label, c.label) << c.query;
    }
    // The refused presses left no trace. `buy2` appears twice because the second and fourth rows
    // both reach it.
    EXPECT_EQ(calls, (std::vector<std::string>{"click sound", "buy", "buy2", "buy2"}));

    // A canvas switched off for input makes its controls unresponsive, though still shown.
    canvas.Get<UiCanvas>()->interactable = false;
    EXPECT_EQ(Ui::Press(buy).status, PressStatus::Unresponsive);
    EXPECT_TRUE(Ui::IsVisible(buy.gameObject()));
    canvas.Get<UiCanvas>()->interactable = true;
    buy.SetEnabled(false);
    EXPECT_EQ(Ui::Press(buy).status, PressStatus::Unresponsive);
    buy.SetEnabled(true);
    EXPECT_TRUE(Ui::Press(buy).ok());
    // The four calls from the table plus the sound and operation of the last press. The two
    // refused presses ran neither, so a side hook does not fire on a refusal.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(UiTest, SameLabelTwiceIsNotAmbiguous) {
    auto& canvas = MakeCanvas("Canvas");
    int first = 0, second = 0;
    MakeButton(canvas, "a", "Panel.Close", {-300, 0}, [&] { ++first; });
    MakeButton(canvas, "b", "Panel.Close", {300, 0}, [&] { ++second; });
    // Two buttons with an identical label are interchangeable to the caller, so the first is taken
    // without an `nth`. The second can still be reached by number.
    EXPECT_TRUE(Ui::Press("Close").ok());
    EXPECT_TRUE(Ui::Press("Close", 2).ok());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(UiTest, AnOperationMayHideOrRebindItsOwnButton) {
    auto& canvas = MakeCanvas("Canvas");
    Button* self = nullptr;
    int later = 0;
    // `self` is captured by reference because it is still null while the operation is being built.
    // It is set before the first press reads it.
    self = &MakeButton(canvas, "once", "Tutorial.Next", {}, [&] {
        // Replaces the operation while it is running, and the next line still reads its captures.
        // A press must therefore keep the running operation alive until it returns.
        self->Bind("Tutorial.Done", [&] { ++later; });
        self->gameObject().SetActive(false);
    });
    EXPECT_TRUE(Ui::Press("Tutorial.Next").ok());
    EXPECT_EQ(Ui::Press("Tutorial.Done").status, PressStatus::Hidden);
    self->gameObject().SetActive(true);
    EXPECT_TRUE(Ui::Press("Tutorial.Done").ok());
    EXPECT_EQ(later, 1);
}

TEST_F(UiTest, QueriesListInSceneOrderWithPersistentObjectsLast) {
    auto& persistentCanvas = MakeCanvas("Session", 50);
    MakeButton(persistentCanvas, "p", "Session.Collect", {0, -300});
    persistentCanvas.CreateChild("ptext").Add<Text>().text = "persistent";
    // This canvas was created first, yet its text and button must be listed after those of the
    // ordinary scene.
    DontDestroyOnLoad(persistentCanvas);

    auto& canvas = MakeCanvas("Canvas");
    auto& bar = canvas.CreateChild("bar");
    bar.Add<Text>().text = "Coins: 5";
    Button& go = MakeButton(canvas, "go", "CityBuilder.ToFightScene", {0, 300});
    go.gameObject().CreateChild("caption").Add<Text>().text = "Fight";
    Button& off = MakeButton(canvas, "off", "CityBuilder.Hidden", {0, 300});
    off.gameObject().CreateChild("caption").Add<Text>().text = "hidden";
    // Switching off the button's object also takes its caption out of the visible texts, as the
    // caption is a child of it.
    off.gameObject().SetActive(false);
    canvas.CreateChild("two").Add<Text>().text = "a\nb";
    auto& muted = canvas.CreateChild("muted").Add<Text>();
    muted.text = "disabled text";
    // Only the text component is disabled here. Its object stays active, and the text must still
    // be left out.
    muted.SetEnabled(false);

    std::vector<std::string> texts;
    for (Text* t : Ui::VisibleTexts()) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Coins: 5", "Fight", "a\nb", "persistent"}));
    EXPECT_EQ(Labels(Ui::VisibleButtons()),
              (std::vector<std::string>{"CityBuilder.ToFightScene", "Session.Collect"}));
    EXPECT_EQ(Labels(Ui::FindVisible("ToFightScene")),
              (std::vector<std::string>{"CityBuilder.ToFightScene"}));
}

TEST_F(UiTest, HitTestFindsTheTopmostTargetAndItsControl) {
    auto& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "b", "Shop.Buy");
    auto& caption = b.gameObject().CreateChild("caption");
    // The caption has no rectangle of its own and so fills the button, which makes it the topmost
    // target wherever the icon does not lie.
    caption.Add<Text>().raycastTarget = true;
    auto& icon = b.gameObject().CreateChild("icon");
    // The button spans 860 to 1060 across, so the icon covers 870 to 910 at mid-height. The point
    // at 900 hits it and the one at 960 misses it. The button is then found by going up from the
    // target.
    icon.Add<UiRect>().At({0, 0.5f}, {10, 0}, {40, 40});
    icon.Add<Image>();

    // Over the caption (the button's whole rect) and over its icon: both press the button.
    EXPECT_EQ(Ui::HitTest({960, 540}).button, &b);
    EXPECT_EQ(Ui::HitTest({900, 540}).target, &icon);
    EXPECT_EQ(Ui::HitTest({900, 540}).button, &b);
    EXPECT_FALSE(Ui::HitTest({100, 100}).overUi());

    // A decoration drawn over it lets presses through; a blocking picture does not.
    auto& glow = canvas.CreateChild("glow");
    glow.Add<UiRect>().At({0.5f, 0.5f}, {}, {400, 400});
    // Created after the button under the same canvas, so it is drawn above it. It has no button
    // among its parents, and once it takes hits the press stops there instead of falling through.
    Image& glowImage = glow.Add<Image>();
    glowImage.raycastTarget = false;
    EXPECT_EQ(Ui::HitTest({960, 540}).button, &b);
    glowImage.raycastTarget = true;
    UiHit blocked = Ui::HitTest({960, 540});
    EXPECT_EQ(blocked.target, &glow);
    EXPECT_EQ(blocked.button, nullptr);
    EXPECT_TRUE(blocked.overUi());

    // A full-screen overlay takes presses anywhere, even where it draws nothing.
    auto& ad = MakeCanvas("Ad", 10);
    ad.Get<UiCanvas>()->fullScreenOverlay = true;
    EXPECT_EQ(Ui::HitTest({100, 100}).target, &ad);
}

}  // namespace
