// A research or upgrade control that does not answer says why when pressed, as the deploy cards do: the
// account the player is short of, read against the price the panel shows; and the press buys nothing.
#include "scenes/CityFixture.h"

namespace {

struct Refusal {
    const char* name;
    const char* scene;  // the city's panels by plot, or a scene of its own
    int plot;
    std::vector<std::pair<const char*, int>> keys;
    std::vector<const char*> first;  // presses that open the page
    const char* control;
    int nth;  // among the visible matches, 0 when one
    const char* reason;
};

class RefusalsTest : public CityFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalsTest, APressedGreyedControlSaysWhatTheProgressLacks) {
    const Refusal& r = GetParam();
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    for (const auto& [key, value] : r.keys) SaveStore::SetInt(key, value);
    if (r.plot >= 0) {
        LoadCity();
        app.Step(0.5);
        view().selectedBuildingIndex = r.plot;
        city().OpenBuildingCanvas();
    } else {
        Load(r.scene);
        app.Step(0.5);
    }
    app.Frame();
    for (const char* press : r.first) ASSERT_EQ(Pressed(press), "pressed") << press;

    Ui::ForgetRefusedPress();
    EXPECT_EQ(Ui::ToString(Ui::Press(r.control, r.nth).status), std::string("unresponsive"));
    EXPECT_EQ(Ui::LastRefusedPress().reason, r.reason);
    app.Frame();
    for (const auto& [key, value] : r.keys)
        EXPECT_EQ(SaveStore::GetInt(key), value) << key << ": nothing bought";
}

const Refusal kRefusals[] = {
    {"BarracksResearchShortOfCoins",
     "",
     5,
     {{"barracksLevel", 1}, {"Coins", 10}},
     {},
     "BarracksResearch.ResearchUnit",
     1,
     "Not enough coins"},
    {"BarracksUpgradeShortOfWood",
     "",
     5,
     {{"barracksLevel", 1}, {"Coins", 1000000}, {"Wood", 0}},
     {},
     "BarracksResearch.Upgrade",
     0,
     "Not enough wood"},
    {"BlacksmithUpgradeShortOfMetal",
     "",
     2,
     {{"blacksmithLevel", 1}, {"Coins", 1000000}, {"UpgradeMaterials", 0}},
     {"Blacksmith.VoidSwitchToUpgradeInfantry"},
     "Blacksmith.UpgradeInfantry",
     0,
     "Not enough metal"},
    {"KeepWallShortOfCoins",
     "",
     3,
     {{"keepLevel", 1}, {"Coins", 0}},
     {},
     "KeepReseach.UpgradeWall",
     0,
     "Not enough coins"},
    {"CastleResearchShortOfSilver",
     Scenes::CastleScene,
     -1,
     {{"Silver", 0}},
     {"CastlePanels.OpenResearch"},
     "ResearchManager.ResearchFootman",
     0,
     "Not enough silver"},
};
INSTANTIATE_TEST_SUITE_P(Controls, RefusalsTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
