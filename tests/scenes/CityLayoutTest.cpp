// The city's screens on a phone held either way: every control a fingertip (9 mm on a 6.4-inch phone,
// 143 pixels there), on the screen and clear of every other control, and every text on the screen
// and large enough to read — in the overview, the building view, every building panel, each page of
// the market, and every menu and prompt over the city; every amount of a resource with its icon beside it,
// and no two texts running into each other.
#include <functional>
#include <sstream>

#include "city/DailyReward.h"
#include "city/PlayerSession.h"
#include "military/DebugGesture.h"
#include "platform/Ads.h"
#include "platform/Consent.h"
#include "scenes/CityFixture.h"
#include "scenes/Common.h"
#include "scenes/IconsBeside.h"
#include "scenes/TextInk.h"

namespace {

struct Phone {
    const char* name;
    int width, height;
};
void PrintTo(const Phone& p, std::ostream* os) { *os << p.name; }

// 9 mm at about 403 pixels per inch.
constexpr float kFingertipPixels = 9 / 25.4f * 403;
// Line height of the smallest text, in pixels of the phone (about 1.8 mm).
constexpr float kMinTextPixels = 28;

class CityLayoutTest : public CityFixture, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt("marketLevel", 1);
        SaveStore::SetString("marketState", "built");
        SaveStore::SetInt("farmLevel", 2);
        SaveStore::SetString("farmState", "built");
        SaveStore::SetInt("minutesUntilNextWatchAd", 30);  // the gems offer is up
        SaveStore::SetInt(Keys::Gems, 100);
    }

    // Checks what the player sees now; `state` names it in failures.
    void Check(const std::string& state) {
        SCOPED_TRACE(state);
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        auto onScreen = [&](const ScreenRect& r) {
            return r.xMin >= -0.5f && r.yMin >= -0.5f && r.xMax <= w + 0.5f && r.yMax <= h + 0.5f;
        };
        std::vector<std::pair<Button*, ScreenRect>> controls;
        for (Button* b : Ui::VisibleButtons()) {
            auto r = Ui::ScreenRectOf(b->gameObject());
            ASSERT_TRUE(r) << b->label();
            ++seen;
            EXPECT_GE(std::min(r->width(), r->height()), kFingertipPixels)
                << b->label() << " is " << r->width() << "×" << r->height() << " pixels";
            EXPECT_TRUE(onScreen(*r)) << b->label() << " runs off the screen";
            // A control that lies under a sheet drawn over it (the trading page under the metal
            // trades) is out of the player's sight and reach.
            if (Ui::HitTest(r->center()).button != b) continue;
            for (auto& [other, o] : controls) {
                float across = std::min(r->xMax, o.xMax) - std::max(r->xMin, o.xMin);
                float up = std::min(r->yMax, o.yMax) - std::max(r->yMin, o.yMin);
                EXPECT_FALSE(across > 0 && up > 0) << b->label() << " overlaps " << other->label();
            }
            controls.push_back({b, *r});
        }
        for (Text* t : Ui::VisibleTexts()) {
            if (t->text.empty()) continue;
            // The names over the buildings follow the world; those of buildings out of view are out too.
            if (t->gameObject().Get<WorldAnchoredLabel>()) continue;
            auto r = Ui::ScreenRectOf(t->gameObject());
            ASSERT_TRUE(r) << t->text;
            EXPECT_TRUE(onScreen(*r)) << "\"" << t->text << "\" runs off the screen";
            EXPECT_GE(t->fontSize * Ui::ScaleOf(t->gameObject()).value_or(0), kMinTextPixels) << t->text;
        }
        // The debug page is a developer's tool: its one line of every balance goes without.
        if (!state.starts_with("debug")) icons_beside::ExpectIconsBesideAmounts();
        text_ink::ExpectTextsApartAndWhole();
    }
    void Open(const std::string& label) {
        ASSERT_TRUE(Ui::Press(label).ok()) << label;
        app.Frame();
    }

    int seen = 0;  // controls looked at
};

TEST_P(CityLayoutTest, EveryControlIsAFingertipAndEveryTextReadsOnTheScreen) {
    LoadCity();
    app.Step(1);
    ASSERT_TRUE(Visible("VideoForGemsReward"));
    ASSERT_TRUE(Visible("DailyRewardButton"));
    Check("overview");

    view().ClickOnBuilding("farm");
    Check("building view");
    for (int plot = 0; plot < Buildings::kPlots; ++plot) {
        view().selectedBuildingIndex = plot;
        city().OpenBuildingCanvas();
        app.Frame();
        Check("panel " + std::to_string(plot));
        if (plot == 12)
            for (const char* trade : {"Market.OpenBuyFoodPanel", "Market.OpenBuyWoodPanel",
                                      "Market.OpenBuyCoinsPanel", "Market.OpenBuyUpgradeMetalPanel"}) {
                Open(trade);
                Check(trade);
                Open("Market.BackToMarket");
            }
        if (plot == 12)
            city().CloseMarketCanvas();
        else if (plot == 13)
            city().CloseLibraryCanvas();
        else
            city().ClosePreviousCanvas();
        app.Frame();
    }
    // A farm not yet built shows its price instead.
    SaveStore::SetInt("farmLevel", 0);
    SaveStore::SetString("farmState", "");
    LoadCity();
    view().ClickOnBuilding("farm");
    city().OpenBuildingCanvas();
    app.Frame();
    Check("farm to build");

    const std::vector<std::pair<std::string, std::function<void()>>> menus = {
        {"pause", [&] { Open("CityBuilder.ShowPausePanel"); }},
        {"king", [&] { Open("CityBuilder.OpenHeroPanel"); }},
        {"missions", [&] { Open("CityBuilder.OpenMissionCanvas"); }},
        {"daily missions",
         [&] {
             // Every goal reached and half the time played: each claim control shows, one timed reward open.
             SaveStore::SetInt("_DailyAdsWatched", 1);
             SaveStore::SetInt("_DailyKills", 250);
             SaveStore::SetInt("_DailyMonstersHunted", 1);
             SaveStore::SetInt("_DailyBlacksmithUpgrades", 2);
             SaveStore::SetFloat("_DailyTimePlayed", 50);
             Open("CityBuilder.OpenMissionCanvas");
             Open("Mission.SelectDailyMissions");
         }},
        {"king skill points",
         [&] {
             Open("CityBuilder.OpenHeroPanel");
             Open("HeroLevel.ShowSkillpointInfo");
         }},
        {"debug",
         [&] {
             DebugGesture::unlocked = true;  // in any build
             Open("CityBuilder.ShowPausePanel");
             Open("DebugScreen.OpenDebugPanel");
         }},
        {"debug tiers",
         [&] {
             Open("CityBuilder.ShowPausePanel");
             Open("DebugScreen.OpenDebugPanel");
             Open("DebugScreen.ShowTierPage");
         }},
        {"daily gift", [&] { Open("DailyReward.ShowDailyRewardPanel"); }},
        {"ad reward", [&] { city().adRewardCanvas->SetActive(true); }},
        {"payout",
         [&] {
             PlayerSession::Instance->ShowOfflineRewardPanel();
             app.Step(1.5);  // the collect controls come after a beat
         }},
        {"rating", [&] { PlayerSession::Instance->ShowGiveRatingPanel(); }},
    };
    for (const auto& [name, show] : menus) {
        LoadCity();
        app.Step(0.5);
        show();
        app.Frame();
        Check(name);
    }
    DebugGesture::unlocked = false;

    // The platform's own full-screen screens over the city: a rewarded ad, then the consent question.
    LoadCity();
    app.Step(0.5);
    auto ad = std::make_unique<Ads::RewardedAd>(Ads::kTestRewardedId);
    ad->LoadAd(Ads::AdRequest::Builder().Build());
    app.Step(1.5);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    app.Frame();
    Check("rewarded ad");
    Ads::Simulator::CloseEarly();
    app.Frame();
    auto scripted = Consent::scriptedAnswer();
    Consent::SetScriptedAnswer(std::nullopt);  // a player answers, through the dialog
    Consent::AskPlayer([](ConsentState) {});
    app.Frame();
    EXPECT_TRUE(Consent::asking());
    Check("consent question");
    Consent::Answer(ConsentState::Unknown);
    Consent::SetScriptedAnswer(scripted);
    app.Frame();
    ad.reset();
    EXPECT_GT(seen, 100);
}

// The military buildings' panels in each of their states: built pages, research slots open and
// closed, a card turned, a kind selected or maxed, the blacksmith's own upgrade, the keep's sections and
// locks, the library's pages and the chests' reveals.
TEST_P(CityLayoutTest, MilitaryPanelsInEveryStateAreFingertipsAndReadable) {
    struct State {
        const char* name;
        int plot;
        std::vector<std::pair<const char*, int>> keys;
        std::vector<const char*> presses;  // made one after the other, each state checked
    };
    const std::vector<State> states = {
        {"barracks 1", 5, {{"barracksLevel", 1}}, {"BarracksResearch.SelectUnitStats(1)"}},
        {"barracks 2", 5, {{"barracksLevel", 2}, {"Coins", 9000}, {"Wood", 2000}}, {}},
        {"archery 2, tier 2",
         4,
         {{"archeryLevel", 2}, {"ArcherTier2", 1}},
         {"ArcheryResearch.SelectUnitStats(2)"}},
        {"stables 3", 6, {{"stablesLevel", 3}}, {}},
        {"mage tower 4", 1, {{"mageTowerLevel", 4}, {"MageTier2", 1}, {"MageTier3", 1}}, {}},
        {"temple 1", 0, {{"templeLevel", 1}}, {}},
        {"library 1",
         13,
         {{"libraryLevel", 1}},
         {"LibraryResearch.OpenUnitInfoPanel", "LibraryResearch.CloseUnitInfoPanel",
          "LibraryResearch.OpenCreditsPanel"}},
        {"blacksmith 1",
         2,
         {{"blacksmithLevel", 1}, {"ArcherDamageUpgradeLevel", 5}, {"ArcherHealthUpgradeLevel", 5}},
         {"Blacksmith.VoidSwitchToUpgradeInfantry", "Blacksmith.VoidSwitchToUpgradeArcher"}},
        {"blacksmith band",
         2,
         {{"blacksmithLevel", 1},
          {"InfantryDamageUpgradeLevel", 5},
          {"InfantryHealthUpgradeLevel", 5},
          {"SpearmanDamageUpgradeLevel", 5},
          {"SpearmanHealthUpgradeLevel", 5},
          {"ArcherDamageUpgradeLevel", 5},
          {"ArcherHealthUpgradeLevel", 5},
          {"CavalryDamageUpgradeLevel", 5},
          {"CavalryHealthUpgradeLevel", 5},
          {"MageDamageUpgradeLevel", 5},
          {"MageHealthUpgradeLevel", 5}},
         {"Blacksmith.VoidSwitchToUpgradeMage"}},
        {"keep 1", 3, {{"keepLevel", 1}, {"wallLevel", 6}}, {}},
        {"keep 2", 3, {{"keepLevel", 2}, {"archerLevel", 1}}, {}},
        {"keep 3", 3, {{"keepLevel", 3}, {"wallLevel", 18}, {"archerLevel", 2}, {"towerLevel", 4}}, {}},
        {"workshop 1",
         7,
         {{"workshopLevel", 1}, {"ChestCount", 6}, {"Coins", 9000}},
         {"WorkshopResearch.OpenChest", "WorkshopResearch.Collect(1)", "WorkshopResearch.Open5ChestS"}},
    };
    for (const State& state : states) {
        for (const auto& [key, value] : state.keys) SaveStore::SetInt(key, value);
        LoadCity();
        app.Step(0.5);
        view().selectedBuildingIndex = state.plot;
        city().OpenBuildingCanvas();
        app.Frame();
        Check(state.name);
        for (const char* press : state.presses) {
            Open(press);
            Check(std::string(state.name) + ": " + press);
        }
        for (const auto& [key, value] : state.keys) SaveStore::SetInt(key, 0);
    }
    EXPECT_GT(seen, 100);
}

INSTANTIATE_TEST_SUITE_P(Phones, CityLayoutTest,
                         ::testing::Values(Phone{"Landscape", 2340, 1080}, Phone{"Portrait", 1080, 2340},
                                           Phone{"PortraitNarrow", 1080, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
