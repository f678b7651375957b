// The gate defence's screens on a landscape and an upright phone: every control a fingertip on its
// smaller side, on the screen, and clear of every other control; amounts with their icons, texts apart.
#include "scenes/FightSceneFixture.h"
#include "scenes/IconsBeside.h"
#include "scenes/TextInk.h"

namespace {

// The bool parameter is true for the upright phone. The fixture's SetUp and TearDown both put the
// screen back to 1920 by 1080, so an upright run leaves nothing behind for the next test.
class FightLayoutTest : public FightSceneFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Judges whatever the UI shows at the moment of the call, so the caller presses and runs a
    // frame first. The screen's name goes into the trace, which tells failures of one test apart.
    void CheckControls(const std::string& screen) {
        SCOPED_TRACE(screen);
        auto buttons = Ui::VisibleButtons();
        EXPECT_FALSE(buttons.empty());
        std::vector<std::pair<std::string, ScreenRect>> rects;
        for (Button* b : buttons) {
            auto rect = Ui::ScreenRectOf(b->gameObject());
            // The rectangle is in screen pixels; dividing its smaller side by the object's scale
            // compares it with kFingertip in unscaled units. An object without a scale counts as
            // 1.
            float scale = Ui::ScaleOf(b->gameObject()).value_or(1);
            // A failed assertion here leaves only this helper: the test itself goes on to its next
            // screen.
            ASSERT_TRUE(rect.has_value());
            EXPECT_GE(std::min(rect->width(), rect->height()) / scale, kFingertip - 0.5f) << b->label();
            EXPECT_GE(rect->xMin, -0.5f) << b->label();
            EXPECT_GE(rect->yMin, -0.5f) << b->label();
            EXPECT_LE(rect->xMax, static_cast<float>(Screen::width()) + 0.5f) << b->label();
            EXPECT_LE(rect->yMax, static_cast<float>(Screen::height()) + 0.5f) << b->label();
            for (auto& [label, other] : rects) {
                // Half a unit of overlap is forgiven, so controls that merely touch pass. With
                // other.xMax at 100, a control starting at 99.5 is clear (99.5 < 99.5 is false),
                // while one starting at 99 overlaps if the other three comparisons hold too.
                bool overlap = rect->xMin < other.xMax - 0.5f && other.xMin < rect->xMax - 0.5f &&
                               rect->yMin < other.yMax - 0.5f && other.yMin < rect->yMax - 0.5f;
                EXPECT_FALSE(overlap) << b->label() << " overlaps " << label;
            }
            // Added only after the comparisons, so a control never meets itself and each pair is
            // tested once.
            rects.push_back({b->label(), *rect});
        }
        icons_beside::ExpectIconsBesideAmounts();
        text_ink::ExpectTextsApartAndWhole();
    }
};

TEST_P(FightLayoutTest, EveryScreenHasFingertipControlsClearOfEachOther) {
    bool portrait = GetParam();
    // Set before LoadFight, so the scene is loaded and runs its first frames at the upright size.
    if (portrait) Screen::SetSize(1080, 1920);
    SaveStore::SetInt("barracksLevel", 1);
    SaveStore::SetInt("equippedInfantry", 1);
    SaveStore::SetInt("towerLevel", 1);
    LoadFight();
    app.Frame();
    CheckControls("preparation");
    // The deck's card of the equipped kind and the enemy's announcement show their kinds' icons.
    struct Card {
        const char* object;
        const char* path;
        std::string icon;  // "" for any enemy kind
    };
    // The enemy's cards leave the icon empty and are checked by prefix alone, so the test does not
    // depend on which kinds are announced.
    for (const Card& c : {Card{"InfantrySlot", "Icon/Figure", IconSprite(UnitKinds::Infantry)},
                          Card{"ComingUnitImage1", "Figure", ""}, Card{"ComingUnitImage2", "Figure", ""}}) {
        GameObject* figure = Find(c.object).Find(c.path);
        ASSERT_NE(figure, nullptr) << c.object;
        EXPECT_TRUE(Ui::IsVisible(*figure)) << c.object;
        const std::string& sprite = figure->Get<Image>()->sprite;
        if (c.icon.empty())
            EXPECT_TRUE(sprite.starts_with("icon:enemy:")) << c.object << " shows " << sprite;
        else
            EXPECT_EQ(sprite, c.icon) << c.object;
    }
    Pressed("DeckSelector.OpenInfantrySelectionMenu");
    app.Frame();
    CheckControls("infantry menu");
    Pressed("DeckSelector.CloseUnitMenus");
    Pressed("FightManager.StartFight");
    app.Frame();
    CheckControls("fight");
    // Every deploy card shows its kind's icon, one of the army's kinds.
    for (const char* card : {"SpawnInfantry", "SpawnSpearman", "SpawnArcher", "SpawnMage", "SpawnCavalery"}) {
        GameObject* figure = Find(card).Find("Figure");
        ASSERT_NE(figure, nullptr) << card;
        const std::string sprite = figure->Get<Image>()->sprite;
        EXPECT_TRUE(std::any_of(std::begin(UnitKinds::CityRoster), std::end(UnitKinds::CityRoster),
                                [&](const char* kind) { return sprite == IconSprite(kind); }))
            << card << " shows " << sprite;
        EXPECT_TRUE(Ui::IsVisible(*figure)) << card;
    }
    Pressed("FightManager.PauseGame");
    app.Frame();
    CheckControls("pause");
    Pressed("FightManager.ResumeGame");
    // Wins without a battle: the spawner's routines are stopped first so that they add nobody,
    // then the wave is declared finished with no enemy left. The 1.6 seconds of play let the win
    // screen come up.
    spawner().StopAllRoutines();
    spawner().finishedSpawning = true;
    fight().currentEnemies = 0;
    Step(1.6);
    CheckControls("win");
}

INSTANTIATE_TEST_SUITE_P(Orientations, FightLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Upright" : "Landscape"; });

}  // namespace

namespace {
// A greyed deploy card, pressed, says why: nothing of the kind in the deck, or a pool short of the
// price; and the press deploys nothing.
TEST_F(FightSceneFixture, APressedGreyedDeployCardSaysWhy) {
    SaveStore::SetInt("barracksLevel", 1);
    SaveStore::SetInt("equippedInfantry", 1);
    LoadFight();
    app.Frame();
    // Clears the last refusal before pressing, so the reason returned cannot be left over from an
    // earlier card.
    auto refused = [&](const char* card) {
        Ui::ForgetRefusedPress();
        EXPECT_EQ(Ui::Press(card).status, PressStatus::Unresponsive) << card;
        return Ui::LastRefusedPress().reason;
    };
    ASSERT_TRUE(Ui::Press("FightManager.StartFight").ok());
    app.Frame();
    EXPECT_EQ(refused("SpawnSpearman"), "None in the deck");
    // The points are set both through the spawner and on FightManager, and the frame after lets
    // the card take in the empty pool before it is pressed.
    ally().commandPoints = 0;
    FightManager::commandPoints = 0;
    app.Frame();
    // The hero may carry the player's tag too, so the count is compared with itself rather than
    // with zero. The frame after the press gives a deployment time to show.
    const size_t before = FindGameObjectsWithTag(Tags::Player).size();
    EXPECT_EQ(refused("SpawnInfantry"), "Not enough command");
    app.Frame();
    EXPECT_EQ(FindGameObjectsWithTag(Tags::Player).size(), before);
}
}  // namespace
