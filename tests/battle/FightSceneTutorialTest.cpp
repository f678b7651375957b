// The battle tutorial in a small scene of its own: the advisor panel, the overlays over stand-ins of
// the real controls, and hooks that record what the overlays stand for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "battle/FightSceneTutorial.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {

// Drives the tutorial component through its own buttons, one press and one frame at a time, and
// checks what comes out of it: the advisor's line, the stored progress, the controls that show,
// the time scale and the hook calls. SetUp registers Build as the scene's builder, so a Load makes
// a new set of objects, while the in-memory store and the recorded calls belong to the fixture and
// live on. That is what lets a second Load stand for leaving and coming back. Values that the
// tutorial must find at its start go into the store before Load.
class FightSceneTutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        // Level 1 means that the first fight is not yet won; from level 2 on the panel is expected
        // to stay hidden, as a later test checks.
        SaveStore::SetInt(Keys::Level, 1);
        app.runtime().Register("TutorialFight", [this](Scene& scene) { Build(scene); });
    }
    void TearDown() override {
        // The time scale is global and the recruit prompt lowers it, so a test that ended with the
        // prompt still up would slow the next one.
        Time::SetTimeScale(1);
        SaveStore::Close();
    }

    GameObject& Ui(GameObject& parent, const std::string& name) {
        GameObject& o = parent.CreateChild(name);
        o.Add<UiRect>().At({0.5f, 0.5f}, {0, 0}, {200, 150});
        o.Add<Image>();
        return o;
    }
    // The bound label is the object's name behind a fixed prefix, the same one that Press puts
    // before its argument. One name therefore serves for pressing, for finding the object and for
    // comparing with NextControl().
    GameObject& Control(GameObject& parent, const std::string& name, std::function<void()> operation) {
        GameObject& o = Ui(parent, name);
        o.Add<Button>().Bind("FightSceneTutorial." + name, std::move(operation));
        return o;
    }

    // The component is created first because the button callbacks hold a Ref to it; the controls
    // are then made one by one and handed to its fields.
    void Build(Scene& scene) {
        GameObject& canvas = scene.Create("Canvas");
        canvas.Add<UiCanvas>();
        auto& t = scene.Create("FightSceneTutorial").Add<FightSceneTutorial>();
        Ref<FightSceneTutorial> ref(t);
        // Turns a method of the component into a button callback. The Ref is tested at the moment
        // of the press, so a button that outlives the component does nothing.
        auto op = [ref](void (FightSceneTutorial::*m)()) {
            return [ref, m] {
                if (ref) (ref.get()->*m)();
            };
        };
        GameObject& panel = Ui(canvas, "TutorialPanel");
        GameObject& line = panel.CreateChild("AdvisorText");
        line.Add<UiRect>();
        t.advisorText = Ref<Text>(line.Add<Text>());
        t.tutorialPanel = Ref<GameObject>(panel);
        t.realInfantrySelectionMenuButton = Ref<GameObject>(Ui(canvas, "RealInfantryMenu"));
        t.realSpearmanSelectionMenuButton = Ref<GameObject>(Ui(canvas, "RealSpearmanMenu"));
        t.realReturnToCityButton = Ref<GameObject>(Ui(canvas, "RealReturn"));
        t.realStartAttackButton = Ref<GameObject>(Ui(canvas, "RealStart"));
        t.infantrySelectionMenu = Ref<GameObject>(Ui(canvas, "InfantryMenu"));
        t.spearmanSelectionMenu = Ref<GameObject>(Ui(canvas, "SpearmanMenu"));
        GameObject& infantrySpot = Ui(canvas, "InfantrySpot");
        // The other controls sit at {0, 0}; this offset is what shows that the equip overlay
        // really took over the position of its spot.
        infantrySpot.Get<UiRect>()->anchoredPosition = {300, -200};
        t.equipInfantryTransform = Ref<GameObject>(infantrySpot);
        t.equipSpearmanTransform = Ref<GameObject>(Ui(canvas, "SpearmanSpot"));
        t.interactButton = Ref<GameObject>(Control(canvas, "Interact", op(&FightSceneTutorial::Interact)));
        t.selectInfantryUnitButton = Ref<GameObject>(Control(
            canvas, "HideSelectInfantryMenuButton", op(&FightSceneTutorial::HideSelectInfantryMenuButton)));
        t.equipInfantryButton =
            Ref<GameObject>(Control(canvas, "EquipInfantry", op(&FightSceneTutorial::EquipInfantry)));
        t.selectSpearmanUnitButton = Ref<GameObject>(
            Control(canvas, "HideSelectedSpearmanMenu", op(&FightSceneTutorial::HideSelectedSpearmanMenu)));
        t.equipSpearmanButton =
            Ref<GameObject>(Control(canvas, "EquipSpearman", op(&FightSceneTutorial::EquipSpearman)));
        t.startFightButton = Ref<GameObject>(
            Control(canvas, "HideStartAttackButton", op(&FightSceneTutorial::HideStartAttackButton)));
        t.recruit1infantryButton =
            Ref<GameObject>(Control(canvas, "Recruit1Infantry", op(&FightSceneTutorial::Recruit1Infantry)));
        t.returnToCityButton =
            Ref<GameObject>(Control(canvas, "BackToCity", op(&FightSceneTutorial::BackToCity)));
        // The hooks write into one vector of the fixture, so the order across all of them can be
        // compared at the end. The points hook keeps its argument too.
        t.equipFirstInfantry = [this] { calls.push_back("equip infantry"); };
        t.equipFirstSpearman = [this] { calls.push_back("equip spearman"); };
        t.startFight = [this] { calls.push_back("start"); };
        t.deployInfantry = [this] { calls.push_back("deploy"); };
        t.goToCity = [this] { calls.push_back("city"); };
        t.addCommandPoints = [this](int points) { calls.push_back("points " + std::to_string(points)); };
    }

    // A first load runs one frame, a load over a running scene two. The runtime is asked before
    // LoadScene, since the answer may differ after it.
    void Load() {
        bool later = app.runtime().hasActiveScene();
        app.runtime().LoadScene("TutorialFight");
        if (later) app.Frame();
        app.Frame();
    }
    // Looked up by name on each call, so after another Load it gives the new component and not the
    // replaced one. Call Load first: the result is dereferenced as it is.
    FightSceneTutorial& tutorial() {
        return *app.runtime().FindByName("FightSceneTutorial")->Get<FightSceneTutorial>();
    }
    bool Visible(const std::string& name) { return Ui::IsVisible(*app.runtime().FindByName(name)); }
    // The frame lets the tutorial react before the caller looks at it. A press that does not go
    // through comes back as a status text other than "pressed", which the caller compares.
    std::string Press(const std::string& operation) {
        auto r = Ui::Press("FightSceneTutorial." + operation);
        app.Frame();
        return Ui::ToString(r.status);
    }
    // Reads the text whether or not the panel shows, which is how the empty line after recruiting
    // can be checked.
    std::string line() { return tutorial().advisorText->text; }
    int stored() { return SaveStore::GetInt(Keys::FightSceneTutorialProgress); }

    Headless app;
    std::vector<std::string> calls;
};

TEST_F(FightSceneTutorialTest, TheFirstFightIsLedStepByStepAndEachOverlayDoesWhatItStandsFor) {
    Load();
    EXPECT_EQ(line(), FightSceneTutorial::T0);
    EXPECT_TRUE(Visible("TutorialPanel"));
    EXPECT_FALSE(Visible("RealReturn")) << "no way back before the first win";
    // The last field names the control that NextControl() must give after the press. It is also
    // the press of the following row; the last row leads to the start overlay, which is pressed
    // after the loop.
    struct Step {
        const char* press;
        int progress;
        const char* line;
        const char* next;
    };
    const Step steps[] = {
        {"Interact", 1, FightSceneTutorial::T1, "HideSelectInfantryMenuButton"},
        {"HideSelectInfantryMenuButton", 2, FightSceneTutorial::T2, "EquipInfantry"},
        {"EquipInfantry", 3, FightSceneTutorial::T3, "HideSelectedSpearmanMenu"},
        {"HideSelectedSpearmanMenu", 4, FightSceneTutorial::T4, "EquipSpearman"},
        {"EquipSpearman", 5, FightSceneTutorial::T5, "HideStartAttackButton"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        EXPECT_EQ(Press(s.press), "pressed");
        EXPECT_EQ(stored(), s.progress);
        // The stored number and the live one are checked separately, so progress that is only kept
        // in memory, or only written to the store, fails.
        EXPECT_EQ(tutorial().tutorialProgress, s.progress);
        EXPECT_EQ(line(), s.line);
        ASSERT_NE(tutorial().NextControl(), nullptr);
        EXPECT_EQ(tutorial().NextControl()->name, s.next);
    }
    // The equip overlay stands where the real equip control is.
    EXPECT_EQ(app.runtime().FindByName("EquipInfantry")->Get<UiRect>()->anchoredPosition, (Vec2{300, -200}));
    EXPECT_FALSE(Visible("RealStart"));

    EXPECT_EQ(Press("HideStartAttackButton"), "pressed");
    EXPECT_EQ(stored(), 6);
    EXPECT_TRUE(Visible("RealStart"));
    EXPECT_FALSE(Visible("TutorialPanel"));
    // The recruit prompt comes after five seconds of fighting and slows the battle until it is pressed.
    app.Step(FightSceneTutorial::kRecruitDelay - 0.1);
    // The two steps bracket the delay: 0.1 s before it nothing has changed, and 0.2 s later, 0.1 s
    // past it, the prompt, its line and the slowed time are all there.
    EXPECT_FALSE(Visible("Recruit1Infantry"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    app.Step(0.2);
    EXPECT_TRUE(Visible("Recruit1Infantry"));
    EXPECT_EQ(line(), FightSceneTutorial::T6);
    EXPECT_FLOAT_EQ(Time::timeScale(), FightSceneTutorial::kRecruitTimeScale);
    app.Step(10);
    EXPECT_FLOAT_EQ(Time::timeScale(), FightSceneTutorial::kRecruitTimeScale) << "until it is pressed";
    EXPECT_EQ(Press("Recruit1Infantry"), "pressed");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(stored(), 7);
    EXPECT_FALSE(Visible("TutorialPanel"));
    EXPECT_EQ(line(), "");

    // Won: the gate defence returns to preparation at "Level" 2 and hands over.
    tutorial().ShowReturnToCityButton();
    app.Frame();
    EXPECT_EQ(stored(), 8);
    EXPECT_EQ(line(), FightSceneTutorial::T8);
    EXPECT_EQ(Press("BackToCity"), "pressed");
    EXPECT_EQ(stored(), 9);
    // Compared as a whole list, so a hook that is skipped, called twice or called out of order
    // fails, as does any other number of points.
    EXPECT_EQ(calls, (std::vector<std::string>{"equip infantry", "equip spearman", "start", "points 18",
                                               "deploy", "city"}));
}

TEST_F(FightSceneTutorialTest, InteractOnlyActsAtTheStart) {
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 3);
    Load();
    // Called on the component itself and not through its button, so the guard under test is the
    // method's own and not whether the overlay can be pressed.
    tutorial().Interact();
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(line(), FightSceneTutorial::T3);
}

TEST_F(FightSceneTutorialTest, ALostTutorialFightStartsTheTutorialOver) {
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 7);
    Load();
    // Loading with 7 at level 1 falls back to 5, as the last test expects, so Reset has to bring
    // the tutorial from there to 0.
    tutorial().Reset();
    app.Frame();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(line(), FightSceneTutorial::T0);
    EXPECT_TRUE(Visible("TutorialPanel"));
    EXPECT_EQ(Press("Interact"), "pressed");
    EXPECT_EQ(stored(), 1);
}

TEST_F(FightSceneTutorialTest, AfterTheFirstWinTheWayBackIsThePlayersWhateverTheProgress) {
    // The three values stand for a tutorial not begun, one left halfway and one at the way back;
    // level 2 has to outweigh each of them.
    for (int progress : {0, 3, 8}) {
        SCOPED_TRACE(progress);
        SaveStore::SetInt(Keys::Level, 2);
        SaveStore::SetInt(Keys::FightSceneTutorialProgress, progress);
        Load();
        EXPECT_FALSE(Visible("TutorialPanel"));
        EXPECT_TRUE(Visible("RealReturn"));
    }
}

TEST_F(FightSceneTutorialTest, EveryStepComesBackWhenTheSceneStartsAgain) {
    Load();
    const char* presses[] = {"Interact", "HideSelectInfantryMenuButton", "EquipInfantry",
                             "HideSelectedSpearmanMenu", "EquipSpearman"};
    for (const char* press : presses) {
        SCOPED_TRACE(press);
        ASSERT_EQ(Press(press), "pressed");
        // Both strings are copied before Load, because the component and the control they come
        // from are replaced by it.
        std::string shown = line();
        std::string next = tutorial().NextControl()->name;
        Load();  // left and entered again, or the game restarted
        EXPECT_EQ(line(), shown);
        ASSERT_NE(tutorial().NextControl(), nullptr);
        EXPECT_EQ(tutorial().NextControl()->name, next);
    }
    // A fight cut short (started, or recruited in) starts over from the start of the fight.
    for (const char* press : {"HideStartAttackButton", "Recruit1Infantry"}) {
        SCOPED_TRACE(press);
        // The second round begins at progress 5, where the first one's Load left it. It has to
        // start the fight again and wait past the delay, since the recruit overlay shows only
        // then.
        if (std::string(press) == "Recruit1Infantry") {
            ASSERT_EQ(Press("HideStartAttackButton"), "pressed");
            app.Step(FightSceneTutorial::kRecruitDelay + 0.1);
        }
        ASSERT_EQ(Press(press), "pressed");
        Load();
        // The stored 6 or 7 drops back to 5 on loading, and the battle runs at full speed.
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(stored(), 5);
        EXPECT_EQ(line(), FightSceneTutorial::T5);
        EXPECT_EQ(tutorial().NextControl()->name, "HideStartAttackButton");
    }
}

}  // namespace
