// The keep and the workshop in the city: defence power and its requirement, the ceilings and their
// locks, the wall archers' figures, the keep's upgrade; chests bought, opened one or five at a time and
// collected.
#include <set>

#include "military/KeepReseach.h"
#include "military/MilitaryFixture.h"
#include "military/WorkshopResearch.h"

namespace {

// Checks the keep's and the workshop's pages against the stored game. A test writes building
// levels, defences, chests and funds into the store, opens the page by its number (3 for the keep,
// 7 for the workshop), presses controls and compares the texts, locks and balances that result.
// Values written behind an open page are followed by Reopen, which makes the page show them.
// Presses made on the page itself update it in place.
class KeepTest : public MilitaryFixture {
protected:
    // Writes the store only; a page that is already open has to be reopened to show the new
    // levels.
    static void SetDefences(int wall, int archers, int towers) {
        SaveStore::SetInt("wallLevel", wall);
        SaveStore::SetInt("archerLevel", archers);
        SaveStore::SetInt("towerLevel", towers);
    }
};

// Power is wall + 2 × archers + 3 × towers, shown times ten: wall 17, archers 6 and towers 3 give
// 17 + 12 + 9 = 38, shown as 380.
TEST_F(KeepTest, PowerRequirementAndCeilingsFollowTheKeepLevel) {
    // The short names are the stored levels: k for the keep, w for the wall, a for the archers and
    // t for the towers. The flags say which sections are open and which have reached their
    // ceiling, and the last two are the price of the keep's next level.
    struct Case {
        int k, w, a, t;
        const char* power;
        bool wallLock, archersOpen, archerLock, towersOpen, towerLock;
        int keepCoins, keepWood;
    };
    // The price grows evenly with the keep, as 500 × k + 1000 coins and 50 × k + 200 wood: 1500
    // and 250 at level 1, 3000 and 400 at level 4.
    const Case cases[] = {
        // k = 1: the wall alone, up to 6; power 5 reaches the first requirement.
        {1, 5, 0, 0, "Defense power: 50/50", false, false, false, false, false, 1500, 250},
        {1, 6, 0, 0, "Defense power: 60/50", true, false, false, false, false, 1500, 250},
        // k = 2: the archers open, up to 3; the towers stay closed.
        {2, 4, 3, 0, "Defense power: 100/150", false, true, true, false, false, 2000, 300},
        {2, 12, 2, 0, "Defense power: 160/150", true, true, false, false, false, 2000, 300},
        // k = 3: wall 18, archers 6, towers 4.
        {3, 17, 6, 3, "Defense power: 380/300", false, true, true, true, false, 2500, 350},
        {3, 18, 5, 4, "Defense power: 400/300", true, true, false, true, true, 2500, 350},
        // k = 4: the requirement is 48.
        {4, 20, 8, 5, "Defense power: 510/480", false, true, false, true, false, 3000, 400},
    };
    SetBuilding("keep", 1);
    LoadCity();
    for (const Case& c : cases) {
        SCOPED_TRACE("k = " + std::to_string(c.k) + ", w = " + std::to_string(c.w));
        SetBuilding("keep", c.k);
        SetDefences(c.w, c.a, c.t);
        // Ample funds keep the price out of it, so a refused press can only come from the ceiling.
        SetFunds(100000, 100000);
        KeepReseach& keep = *Reopen(3).Get<KeepReseach>();
        EXPECT_EQ(keep.upgradePowerText->text, c.power);
        EXPECT_EQ(Visible(*keep.wallLockImage), c.wallLock);
        EXPECT_EQ(Visible(*keep.archerSection), c.archersOpen);
        EXPECT_EQ(Visible(*keep.unresearchedArcherImage), !c.archersOpen);
        EXPECT_EQ(Visible(*keep.archerLockImage), c.archerLock);
        EXPECT_EQ(Visible(*keep.towerSection), c.towersOpen);
        EXPECT_EQ(Visible(*keep.unresearchedTowerImage), !c.towersOpen);
        EXPECT_EQ(Visible(*keep.towerLockImage), c.towerLock);
        EXPECT_EQ(keep.coinUpgradeKeepCost, c.keepCoins);
        EXPECT_EQ(keep.woodUpgradeKeepCost, c.keepWood);
        // At a ceiling the control is refused even with the coins for it.
        EXPECT_EQ(Status("KeepReseach.UpgradeWall"), c.wallLock ? "unresponsive" : "pressed");
        // An accepted press raises the wall by exactly one, and a refused one leaves it alone.
        EXPECT_EQ(keep.wallLevel, c.wallLock ? c.w : c.w + 1);
        if (c.archersOpen) {
            EXPECT_EQ(Status("KeepReseach.UpgradeArchers"), c.archerLock ? "unresponsive" : "pressed");
        } else {
            // A section the keep has not opened yet hides its control, while a section at its
            // ceiling still shows it and refuses the press.
            EXPECT_EQ(Status("KeepReseach.UpgradeArchers"), "hidden");
        }
        if (c.towersOpen) {
            EXPECT_EQ(Status("KeepReseach.UpgradeTowers"), c.towerLock ? "unresponsive" : "pressed");
        } else {
            EXPECT_EQ(Status("KeepReseach.UpgradeTowers"), "hidden");
        }
    }
}

TEST_F(KeepTest, FiguresOfTheDefencesAndTheirPrices) {
    SetBuilding("keep", 4);
    // The archers' count stops at 8, and the levels beyond it go into damage: level 11 is 8
    // archers with 5 + 3 = 8 damage, while level 3 is 3 archers with the plain 5.
    SetDefences(3, 11, 2);
    // 1000 coins cover the wall's 600 but neither the towers' 1300 nor the archers' 2700.
    SetFunds(1000, 0);
    LoadCity();
    KeepReseach& keep = *OpenPanel(3).Get<KeepReseach>();
    EXPECT_EQ(keep.archerDmgText->text, "Damage: 8");
    EXPECT_EQ(keep.archerCountText->text, "Count: 8/8");
    EXPECT_EQ(keep.towerCountText->text, "Count: 2/2");
    EXPECT_EQ(keep.wallHpText->text, "Wall hp: 650");
    EXPECT_EQ(keep.towerDamageText->text, "Damage / shot: 35");
    EXPECT_EQ(keep.upgradeWallCostText->text, "600");
    EXPECT_EQ(keep.upgradeArchersCostText->text, "2700");
    EXPECT_EQ(keep.upgradeTowerCostText->text, "1300");
    EXPECT_EQ(keep.keepLevelText->text, "Keep lv 4");
    // The wall's 600 is within reach, the others not; a raise charges coins only.
    EXPECT_EQ(Status("KeepReseach.UpgradeArchers"), "unresponsive");
    EXPECT_EQ(Status("KeepReseach.UpgradeWall"), "pressed");
    EXPECT_EQ(Int("wallLevel"), 4);
    EXPECT_EQ(Int("Coins"), 400);
    // One wall level adds 150 hp and makes the next one 100 coins dearer. The open page shows both
    // without being reopened.
    EXPECT_EQ(keep.wallHpText->text, "Wall hp: 800");
    EXPECT_EQ(Status("KeepReseach.UpgradeWall"), "unresponsive");  // 700 now
    // Below level 8 the archers show their count and the plain damage.
    SetDefences(0, 3, 0);
    KeepReseach& again = *Reopen(3).Get<KeepReseach>();
    EXPECT_EQ(again.archerDmgText->text, "Damage: 5");
    EXPECT_EQ(again.archerCountText->text, "Count: 3/8");
    EXPECT_EQ(again.towerCountText->text, "Count: 0/2");
}

TEST_F(KeepTest, KeepUpgradeNeedsThePowerAndChargesItsPrice) {
    SetBuilding("keep", 1);
    // The funds are exactly the price here, so only the missing power can refuse the upgrade. The
    // next step turns this round: the power is reached and one coin is missing.
    SetDefences(4, 0, 0);
    SetFunds(1500, 250);
    LoadCity();
    OpenPanel(3);
    EXPECT_EQ(Status("KeepReseach.Upgrade"), "unresponsive");  // power 4 of 5
    SetDefences(5, 0, 0);
    SetFunds(1499, 250);
    Reopen(3);
    EXPECT_EQ(Status("KeepReseach.Upgrade"), "unresponsive");
    // Having exactly the price is enough, and it leaves both balances at zero.
    SetFunds(1500, 250);
    GameObject& panel = Reopen(3);
    EXPECT_EQ(Status("KeepReseach.Upgrade"), "pressed");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(Int("Wood"), 0);
    // An accepted upgrade closes the page at once, while the new level arrives only after the
    // building time.
    EXPECT_FALSE(panel.activeSelf());
    Step(3.1);
    EXPECT_EQ(Int("keepLevel"), 2);
    // Not built: the build page, free.
    SetBuilding("keep", 0);
    Step(0.6);
    Reopen(3);
    // panel still refers to the object returned by the earlier Reopen, so this relies on the page
    // being reused, not built anew.
    EXPECT_TRUE(Visible(*panel.Find("Sheet/NotBuilt")));
    EXPECT_EQ(Status("KeepReseach.Build"), "pressed");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(SaveStore::GetString("keepState"), "building");
}

// Compares what a chest shows with what it really credits: balances are read before and after an
// opening, and the differences must match the icons and amounts on the screen.
class WorkshopTest : public MilitaryFixture {
protected:
    // The order of the fields is also the order in which the tests list the icons, so an icon's
    // index names the balance it belongs to.
    struct Balances {
        int exp, wood, metal, gems;
    };
    // The king's experience counted across his level-ups: each level L reached took 25 × L + 100.
    static int TotalExp() {
        int total = Int(Keys::HeroLevelExp);
        // Adding back what the levels took keeps the total steady across a level-up: level 1 with
        // 126 gives 100 + 126, and level 2 with 1 gives 100 + 125 + 1, both 226. The 100 counted
        // for level 0 is the same in each reading and drops out of the differences.
        for (int level = 0; level < Int(Keys::HeroLevel); ++level) total += 25 * level + 100;
        return total;
    }
    static Balances Read() {
        return {TotalExp(), Int(Keys::Wood), Int(Keys::UpgradeMaterials), Int(Keys::Gems)};
    }
    // The reward a shown place gives: its icon's kind and the amount shown.
    static std::pair<int, int> Shown(const std::vector<GameObject*>& icons, const Text& amount) {
        // A kind of -1 means that no icon was shown. Null entries are skipped, and the count
        // catches two icons lit in the same place.
        int kind = -1, count = 0;
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i] && icons[i]->activeInHierarchy()) kind = static_cast<int>(i), ++count;
        EXPECT_EQ(count, 1) << "icons shown";
        // stoi throws on text that does not begin with a number, so the amount must be shown as
        // plain digits.
        return {kind, std::stoi(amount.text)};
    }
};

TEST_F(WorkshopTest, FiveChestsFromSevenLeaveTwoAndCreditFiveIndependentRewards) {
    SetBuilding("workshop", 1);
    LoadCity();
    std::set<std::vector<int>> draws;
    for (uint64_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        // A fixed seed makes each round's five rewards repeatable, and the chest count is put back
        // to 7 because the round before left 2.
        Random::Seed(seed);
        SaveStore::SetInt(Keys::ChestCount, 7);
        WorkshopResearch& w = *Reopen(7).Get<WorkshopResearch>();
        Balances before = Read();
        ASSERT_EQ(Status("WorkshopResearch.Open5ChestS"), "pressed");
        EXPECT_EQ(Int(Keys::ChestCount), 2);
        EXPECT_TRUE(Visible(*w.open5ChestsPanel));
        int gained[4] = {};
        std::vector<int> kinds;
        for (size_t i = 0; i < 5; ++i) {
            auto [kind, amount] = Shown({w._5expIcon[i].get(), w._5woodIcon[i].get(),
                                         w._5blacksmithUpgradeMaterialsIcon[i].get(), w._5gemsIcon[i].get()},
                                        *w._5resourceAmountText[i]);
            // The kind is used as an index next, so -1 has to end the test here.
            ASSERT_GE(kind, 0);
            // Several of the five chests may hold the same kind, so their amounts are added up
            // before being compared with the balances.
            gained[kind] += amount;
            kinds.push_back(kind);
        }
        Balances after = Read();
        EXPECT_EQ(after.exp - before.exp, gained[0]);
        EXPECT_EQ(after.wood - before.wood, gained[1]);
        EXPECT_EQ(after.metal - before.metal, gained[2]);
        EXPECT_EQ(after.gems - before.gems, gained[3]);
        // The kinds are kept in the order of their places, so the same rewards in another order
        // count as a different draw.
        draws.insert(kinds);
        // Two left: one more can be opened, not five.
        ASSERT_EQ(Status("WorkshopResearch.Collect(5)"), "pressed");
        EXPECT_FALSE(Visible(*w.open5ChestsPanel));
        EXPECT_EQ(Status("WorkshopResearch.Open5ChestS"), "unresponsive");
        EXPECT_TRUE(Responsive("WorkshopResearch.OpenChest"));
    }
    EXPECT_GT(draws.size(), 1u);  // the seeds draw different rewards
}

TEST_F(WorkshopTest, EachSingleChestShowsOnlyItsOwnReward) {
    SetBuilding("workshop", 1);
    SaveStore::SetInt(Keys::ChestCount, 12);
    LoadCity();
    WorkshopResearch& w = *OpenPanel(7).Get<WorkshopResearch>();
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        Balances before = Read();
        ASSERT_EQ(Status("WorkshopResearch.OpenChest"), "pressed");
        auto [kind, amount] = Shown(
            {w.expIcon.get(), w.woodIcon.get(), w.blacksmithUpgradeMaterialsIcon.get(), w.gemsIcon.get()},
            *w.resourceAmountText);
        Balances after = Read();
        int gained[4] = {after.exp - before.exp, after.wood - before.wood, after.metal - before.metal,
                         after.gems - before.gems};
        // The kind shown must gain exactly the amount shown and the other three nothing, so a
        // credit without an icon fails too.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(gained[k], k == kind ? amount : 0) << k;
        seen.insert(kind);
        ASSERT_EQ(Status("WorkshopResearch.Collect(1)"), "pressed");
        // activeSelf looks at each icon's own switch, since a closed panel would hide them anyway.
        // An icon left on would appear beside the next chest's reward.
        EXPECT_FALSE(w.expIcon->activeSelf() || w.woodIcon->activeSelf() ||
                     w.blacksmithUpgradeMaterialsIcon->activeSelf() || w.gemsIcon->activeSelf());
    }
    EXPECT_EQ(Int(Keys::ChestCount), 0);
    EXPECT_EQ(Status("WorkshopResearch.OpenChest"), "unresponsive");
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(WorkshopTest, ChestsAreBoughtForCoinsAndALevelTwoWorkshopShowsNoPage) {
    SetBuilding("workshop", 1);
    LoadCity();
    WorkshopResearch& w = *OpenPanel(7).Get<WorkshopResearch>();
    // One coin below the price is the nearest refusal. The prices are read from the page, so the
    // test holds when they change.
    SetFunds(w.oneChestCost - 1, 0);
    Reopen(7);
    EXPECT_EQ(Status("WorkshopResearch.Purchase1Chest"), "unresponsive");
    // The sum pays for one purchase of each size with nothing left, which is why the third
    // purchase is refused.
    SetFunds(w.oneChestCost + w.fiveChestsCost, 0);
    Reopen(7);
    EXPECT_EQ(Status("WorkshopResearch.Purchase5Chests"), "pressed");
    EXPECT_EQ(Int(Keys::ChestCount), 5);
    EXPECT_EQ(Status("WorkshopResearch.Purchase1Chest"), "pressed");
    EXPECT_EQ(Int(Keys::ChestCount), 6);
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(w.chestCountText->text, "6");
    EXPECT_EQ(Status("WorkshopResearch.Purchase1Chest"), "unresponsive");

    SetBuilding("workshop", 2);
    GameObject& panel = Reopen(7);
    EXPECT_FALSE(Visible(*panel.Find("Sheet/NotBuilt")));
    EXPECT_FALSE(Visible(*panel.Find("Sheet/Built")));
    // Not built: the build page, free.
    SetBuilding("workshop", 0);
    Reopen(7);
    // The build page's control carries the same label as an upgrade. The coins were spent down to
    // zero above, so the accepted press shows that building costs none.
    EXPECT_EQ(Status("WorkshopResearch.Upgrade"), "pressed");
    Step(3.1);
    EXPECT_EQ(Int("workshopLevel"), 1);
}

}  // namespace
