// The battle tutorial in the real gate defence, reached as a new player reaches it (the city's
// tutorial to the barracks, then Defend): after every step the game is quit and started again and
// the step comes back, and held either way up the control to press next is framed and clear of the
// advisor's panel — to the first win and the way back to the city.
#include "battle/FightSceneTutorial.h"
#include "scenes/RestartableGame.h"

namespace {

FightSceneTutorial* Tutorial(Runtime& runtime) {
    GameObject* o = runtime.FindByName("FightSceneTutorial");
    return o ? o->Get<FightSceneTutorial>() : nullptr;
}

class FightTutorialWalkTest : public RestartFixture {
protected:
    std::string ShownLine() override {
        FightSceneTutorial* t = Tutorial(game_->runtime());
        return t && Ui::IsVisible(*t->tutorialPanel) ? t->advisorText->text : "";
    }
    std::string ShownNext() override {
        GameObject* next = Next();
        return next ? next->Get<Button>()->label() : "";
    }
    GameObject* Next() override {
        FightSceneTutorial* t = Tutorial(game_->runtime());
        return t ? t->NextControl() : nullptr;
    }
    void Restart() override {
        RestartFixture::Restart();
        ToTheGate();
    }
    void ToTheGate() {
        ASSERT_TRUE(Ui::Press("CityBuilder.ToFightScene").ok());
        game_->RunUntil(Scenes::FightScene);
    }
    void Press(const char* label) {
        ASSERT_TRUE(Ui::Press(label).ok()) << label;
        game_->app().Frame();
    }
};

TEST_F(FightTutorialWalkTest, EveryStepComesBackAfterARestartAndItsControlIsClearOfTheAdvisor) {
    game_->Start();
    // The city's tutorial as far as the gate.
    for (const char* label :
         {"TutorialManager.Interact", "TutorialManager.OpenBuildingPanel", "TutorialManager.BuildKeep"})
        Press(label);
    game_->app().Step(3.2);
    for (const char* label : {"TutorialManager.Interact", "TutorialManager.Interact",
                              "TutorialManager.OpenBuildingPanel", "TutorialManager.BuildBarracks"})
        Press(label);
    game_->app().Step(3.2);
    ToTheGate();
    ASSERT_EQ(ShownLine(), FightSceneTutorial::T0);
    CheckNextControl("the start");

    Walk({
        {"FightSceneTutorial.Interact", 0, true},
        {"FightSceneTutorial.HideSelectInfantryMenuButton", 0, true},
        {"FightSceneTutorial.EquipInfantry", 0, true},
        {"FightSceneTutorial.HideSelectedSpearmanMenu", 0, true},
        {"FightSceneTutorial.EquipSpearman", 0, true},
        // A fight cut short starts again from its start.
        {"FightSceneTutorial.HideStartAttackButton", 0, false},
        {nullptr, FightSceneTutorial::kRecruitDelay + 0.2f, false},
    });
    EXPECT_EQ(ShownLine(), FightSceneTutorial::T6);
    Press("FightSceneTutorial.Recruit1Infantry");
    // The first wave falls; back in preparation the advisor points the way home.
    for (int i = 0; i < 120 * 60 && !Ui::IsVisible(*game_->runtime().FindByName("WinPanel")); ++i)
        game_->app().Frame();
    ASSERT_TRUE(Ui::IsVisible(*game_->runtime().FindByName("WinPanel")));
    EXPECT_EQ(Next(), nullptr) << "the advisor waits behind the result";
    Press("FightManager.GoNeutral");
    EXPECT_EQ(ShownLine(), FightSceneTutorial::T8);
    CheckNextControl("after the first win");
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 8);

    // Started again here, the game comes back in the city, the first wave won: the city's tutorial goes
    // on with the farm, and the gate, when the player next comes to it, has its real way back.
    game_->Quit();
    game_->Start();
    GameObject* line = game_->runtime().FindByName("AdvisorText");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Get<Text>()->text, "In order for our city to produce food, we have to build a farm");
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    game_->Quit();
    game_->Start();
    ToTheGate();
    EXPECT_EQ(ShownLine(), "");
    EXPECT_TRUE(Ui::IsVisible(*game_->runtime().FindByName("ToCityButton")));
    Press("FightManager.GoToCity");
    game_->RunUntil(Scenes::City);
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 9);
}

TEST_F(FightTutorialWalkTest, TheOverlayLeadsBackToTheCityAfterTheFirstWin) {
    game_->Start();
    SaveStore::SetInt(Keys::TutorialProgress, 3);
    SaveStore::SetString("barracksState", "built");
    SaveStore::SetInt("barracksLevel", 1);
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 7);
    Restart();
    // Won: preparation comes back at "Level" 2.
    SaveStore::SetInt(Keys::Level, 2);
    Tutorial(game_->runtime())->ShowReturnToCityButton();
    game_->app().Frame();
    EXPECT_FALSE(Ui::IsVisible(*game_->runtime().FindByName("ToCityButton"))) << "hidden in the first fight";
    Press("FightSceneTutorial.BackToCity");
    game_->RunUntil(Scenes::City);
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 9);
    EXPECT_EQ(ShownLine(), "");
}

}  // namespace
