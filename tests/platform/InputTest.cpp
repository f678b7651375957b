// Input: one-frame edges, hover and the no-pointer state, and presses routed to the UI first, then
// to the world's tap areas.
#include <gtest/gtest.h>

#include "app/headless/Headless.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace {

class TapCounter : public Component {
public:
    int taps = 0;
    void OnTap() override { ++taps; }
};

// What game code sees in its Update.
class PointerProbe : public Component {
public:
    std::vector<std::string> frames;
    void Update() override {
        std::string f;
        if (Input::GetPointerDown()) f += "down ";
        if (Input::GetPointer()) f += "held ";
        if (Input::GetPointerUp()) f += "up ";
        if (Input::GetKeyDown(Key::Space)) f += "spaceDown ";
        if (Input::GetKey(Key::Space)) f += "space ";
        if (Input::GetKeyUp(Key::Space)) f += "spaceUp ";
        if (Input::GetBackKeyDown()) f += "back ";
        if (!f.empty()) f.pop_back();
        frames.push_back(f);
    }
};

constexpr Vec2 kCenter{960, 540};
constexpr Vec2 kCorner{100, 100};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        Logs::SetEcho(false);
        Logs::Take();
        canvas = &scene().Create("Canvas");
        canvas->Add<UiCanvas>();
    }

    Scene& scene() { return app.runtime().activeScene(); }

    // A 200×100 button in the middle of the screen.
    Button& MakeButton(const std::string& label, int* clicks) {
        auto& o = canvas->CreateChild(label);
        o.Add<UiRect>().At({0.5f, 0.5f}, {}, {200, 100});
        o.Add<Image>();
        return o.Add<Button>().Bind(label, [clicks] { ++*clicks; });
    }
    // A camera at the origin looking down +Z, and a tap area straight ahead: under the screen's middle.
    TapCounter& MakeTapArea() {
        scene().Create("MainCamera").Add<Camera>();
        auto& farm = scene().Create("farm");
        farm.localPosition = {0, 0, 10};
        auto& box = farm.Add<BoxCollider>();
        box.size = {2, 2, 2};
        box.tapArea = true;
        return farm.Add<TapCounter>();
    }
    void Tap(Vec2 p) {
        Input::QueueTap(p);
        app.Frame();
        app.Frame();
    }
    void Drag(Vec2 from, Vec2 to) {
        Input::QueuePointerDown(from);
        app.Frame();
        for (int i = 1; i <= 10; ++i) {
            Input::QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 10.f));
            app.Frame();
        }
        Input::QueuePointerUp(to);
        app.Frame();
    }

    Headless app;
    GameObject* canvas = nullptr;
};

TEST_F(InputTest, EdgesLastOneFrameAndTwoEdgesNeverShareAFrame) {
    auto& probe = scene().Create("probe").Add<PointerProbe>();
    app.Frame();
    probe.frames.clear();

    Input::QueueTap(kCorner);  // down and up queued together
    Input::QueueKeyPress(Key::Space);
    app.Frame();
    app.Frame();
    app.Frame();
    Input::QueueKeyDown(Key::Space);  // held for three frames
    app.Frame();
    app.Frame();
    app.Frame();
    Input::QueueKeyUp(Key::Space);
    Input::QueueKeyPress(Key::Escape);
    app.Frame();
    app.Frame();
    // Events keep their order: the key waits behind the pointer's second edge.
    EXPECT_EQ(probe.frames,
              (std::vector<std::string>{"down held", "up spaceDown space", "spaceUp", "spaceDown space",
                                        "space", "space", "spaceUp back", ""}));
    EXPECT_EQ(Input::QueuedEvents(), 0u);

    // Four pointer edges queued at once still come one per frame.
    probe.frames.clear();
    Input::QueueTap(kCorner);
    Input::QueueTap(kCorner);
    for (int i = 0; i < 4; ++i) app.Frame();
    EXPECT_EQ(probe.frames, (std::vector<std::string>{"down held", "up", "down held", "up"}));
}

TEST_F(InputTest, HoverOnlyWhileAPointerIsOverTheScreen) {
    app.Frame();
    EXPECT_FALSE(Input::hasHover());  // headless: no mouse, no finger

    // A finger: present while down, gone when lifted; moves without a finger mean nothing.
    Input::QueuePointerDown({10, 20});
    app.Frame();
    EXPECT_TRUE(Input::hasHover());
    EXPECT_EQ(Input::hoverPosition(), (Vec2{10, 20}));
    Input::QueuePointerMove({30, 40});
    app.Frame();
    EXPECT_EQ(Input::pointerPosition(), (Vec2{30, 40}));
    Input::QueuePointerUp({35, 45});
    app.Frame();
    EXPECT_FALSE(Input::hasHover());
    EXPECT_EQ(Input::pointerPosition(), (Vec2{35, 45}));
    Input::QueuePointerMove({500, 500});
    app.Frame();
    EXPECT_FALSE(Input::hasHover());
    EXPECT_EQ(Input::pointerPosition(), (Vec2{35, 45}));

    // A mouse hovers between presses until it leaves the window.
    Input::QueuePointerMove({1900, 540}, PointerKind::Mouse);
    app.Frame();
    EXPECT_TRUE(Input::hasHover());
    EXPECT_EQ(Input::hoverPosition(), (Vec2{1900, 540}));
    Input::QueuePointerDown({1900, 540}, PointerKind::Mouse);
    Input::QueuePointerUp({1910, 540}, PointerKind::Mouse);
    app.Frame();
    app.Frame();
    EXPECT_TRUE(Input::hasHover());
    EXPECT_EQ(Input::hoverPosition(), (Vec2{1910, 540}));
    Input::QueuePointerLeave();
    app.Frame();
    EXPECT_FALSE(Input::hasHover());
}

TEST_F(InputTest, ScrollSumsWithinAFrameAndMiddleButtonHasEdges) {
    Input::QueueScroll(1);
    Input::QueueScroll(0.5f);
    Input::QueueMiddleButton(true);
    app.Frame();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 1.5f);
    EXPECT_TRUE(Input::GetMiddleButtonDown());
    EXPECT_TRUE(Input::GetMiddleButton());
    EXPECT_FALSE(Input::GetPointer());  // the middle button is not the primary pointer
    app.Frame();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 0);
    EXPECT_FALSE(Input::GetMiddleButtonDown());
    EXPECT_TRUE(Input::GetMiddleButton());
    Input::QueueMiddleButton(false);
    app.Frame();
    EXPECT_TRUE(Input::GetMiddleButtonUp());
    EXPECT_FALSE(Input::GetMiddleButton());
}

TEST_F(InputTest, AButtonClicksOnceWhenReleasedOverItself) {
    int clicks = 0;
    Button& b = MakeButton("Shop.Buy", &clicks);

    Input::QueuePointerDown(kCenter);
    app.Frame();
    EXPECT_TRUE(b.pressed());
    EXPECT_TRUE(Input::pointerOverUi());
    Input::QueuePointerMove({1000, 560});  // wobbles, still on the button
    app.Frame();
    EXPECT_EQ(clicks, 0);
    Input::QueuePointerUp({1000, 560});
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.pressed());
    app.Frame();
    EXPECT_EQ(clicks, 1);

    Drag(kCenter, kCorner);  // slid off before release
    EXPECT_EQ(clicks, 1);
    Drag(kCorner, kCenter);  // slid on after the press
    EXPECT_EQ(clicks, 1);

    // Made unresponsive while held: the release does nothing.
    Input::QueuePointerDown(kCenter);
    app.Frame();
    b.interactable = false;
    Input::QueuePointerUp(kCenter);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    b.interactable = true;

    // Hidden while held.
    Input::QueuePointerDown(kCenter);
    app.Frame();
    b.gameObject().SetActive(false);
    Input::QueuePointerUp(kCenter);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    b.gameObject().SetActive(true);

    Tap(kCenter);
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, APressOnNoControlReachesTheWorld) {
    TapCounter& farm = MakeTapArea();
    app.Frame();
    ASSERT_EQ(Physics::TapTarget(kCenter), &farm.gameObject());

    Tap(kCenter);
    EXPECT_EQ(farm.taps, 1);
    Drag(kCenter, kCorner);  // a drag that leaves the area is no tap
    Drag(kCorner, kCenter);  // nor one that ends over it
    EXPECT_EQ(farm.taps, 1);

    // A tap that starts and ends over the area, with the world's pan code told it is not on UI.
    Input::QueuePointerDown(kCenter);
    app.Frame();
    EXPECT_FALSE(Input::pointerOverUi());
    Input::QueuePointerUp({965, 545});
    app.Frame();
    EXPECT_EQ(farm.taps, 2);

    // An inactive component on the tapped object hears nothing.
    auto& quiet = farm.gameObject().Add<TapCounter>();
    quiet.SetEnabled(false);
    Tap(kCenter);
    EXPECT_EQ(farm.taps, 3);
    EXPECT_EQ(quiet.taps, 0);
}

TEST_F(InputTest, ControlsImagesAndOverlaysKeepPressesOffTheWorld) {
    TapCounter& farm = MakeTapArea();
    int clicks = 0;
    Button& b = MakeButton("City.OpenBuildingCanvas", &clicks);
    app.Frame();

    Tap(kCenter);  // the button in front of the farm takes it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(farm.taps, 0);

    b.interactable = false;  // an unresponsive control still swallows the press
    Input::QueuePointerDown(kCenter);
    app.Frame();
    EXPECT_TRUE(Input::pointerOverUi());
    Input::QueuePointerUp(kCenter);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(farm.taps, 0);
    b.gameObject().SetActive(false);

    auto& label = canvas->CreateChild("label");  // a name label over the farm lets taps through
    label.Add<UiRect>().At({0.5f, 0.5f}, {}, {300, 60});
    label.Add<Text>().text = "Farm";
    auto& picture = canvas->CreateChild("picture");
    picture.Add<UiRect>().At({0.5f, 0.5f}, {}, {300, 300});
    Image& image = picture.Add<Image>();
    image.raycastTarget = false;
    Tap(kCenter);
    EXPECT_EQ(farm.taps, 1);
    image.raycastTarget = true;  // a panel's background blocks it
    Tap(kCenter);
    EXPECT_EQ(farm.taps, 1);
    picture.SetActive(false);

    auto& ad = scene().Create("Ad");
    ad.Add<UiCanvas>().fullScreenOverlay = true;
    Tap(kCenter);
    EXPECT_EQ(farm.taps, 1);
    ad.SetActive(false);
    Tap(kCenter);
    EXPECT_EQ(farm.taps, 2);
}

TEST_F(InputTest, PointerOverUiFollowsThePressNotThePointer) {
    MakeTapArea();
    int clicks = 0;
    MakeButton("Hud.Pause", &clicks);
    app.Frame();

    // Pressed on the control, dragged out over the world: still a UI press until released.
    Input::QueuePointerDown(kCenter);
    app.Frame();
    Input::QueuePointerMove(kCorner);
    app.Frame();
    EXPECT_TRUE(Input::pointerOverUi());
    Input::QueuePointerUp(kCorner);
    app.Frame();
    EXPECT_TRUE(Input::pointerOverUi());
    app.Frame();
    EXPECT_FALSE(Input::pointerOverUi());

    // A hovering mouse reports what it is over.
    Input::QueuePointerMove(kCenter, PointerKind::Mouse);
    app.Frame();
    EXPECT_TRUE(Input::pointerOverUi());
    Input::QueuePointerMove(kCorner, PointerKind::Mouse);
    app.Frame();
    EXPECT_FALSE(Input::pointerOverUi());
}

TEST_F(InputTest, InteractiveSlidersFollowTheDragAndProgressBarsDoNot) {
    auto& o = canvas->CreateChild("volume");
    o.Add<UiRect>().At({0.5f, 0.5f}, {}, {400, 40});  // x 760..1160
    Slider& volume = o.Add<Slider>();
    volume.interactable = true;
    std::vector<float> changes;
    volume.onValueChanged = [&](float v) { changes.push_back(v); };

    Input::QueuePointerDown({860, 540});
    app.Frame();
    EXPECT_FLOAT_EQ(volume.value, 0.25f);
    Input::QueuePointerMove({1500, 900});  // past the end, off the bar: still dragging
    app.Frame();
    EXPECT_FLOAT_EQ(volume.value, 1);
    Input::QueuePointerUp({1500, 900});
    app.Frame();
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1}));

    volume.interactable = false;  // a loading bar
    volume.value = 0.5f;
    Input::QueuePointerDown({860, 540});
    app.Frame();
    EXPECT_FLOAT_EQ(volume.value, 0.5f);
    EXPECT_TRUE(Input::pointerOverUi());
}

TEST_F(InputTest, KeyNames) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    for (auto& [name, key] : {Case{"w", Key::W}, Case{"X", Key::X}, Case{"space", Key::Space},
                              Case{"back", Key::Escape}, Case{"Escape", Key::Escape}, Case{"left", Key::Left},
                              Case{"enter", Key::Enter}, Case{"f1", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(Input::ParseKey(name), key) << name;
    for (int i = 0; i < kKeyCount; ++i)
        EXPECT_EQ(Input::ParseKey(Input::KeyName(static_cast<Key>(i))), static_cast<Key>(i));
}

}  // namespace
