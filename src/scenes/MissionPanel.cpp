// scenes/MissionPanel.cpp — the missions panel over the city: the tasks tab with its four endless
// missions, the daily tab with the day's goals and the time-played bar, and the clock that feeds the
// bar and starts each new day.
#include <string>

#include "city/CityBuilder.h"
#include "core/Vocabulary.h"
#include "military/DailyMissionClock.h"
#include "military/Mission.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "scenes/Progression.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// What the day's goals pay, in gems. A task claim pays 5 and the daily gift 15: the quick goals (an ad,
// two upgrades) pay a task's worth, the goals that take a battle or a hunt pay twice that, and the
// time rewards grow toward the full 100 minutes so the whole day's play is worth about two daily gifts.
constexpr int kDailyAdGems = 5;             // one ad: a minute's effort, already paid by the ad itself
constexpr int kDailyKillsGems = 10;         // 200 kills: several gate defences
constexpr int kDailyMonsterGems = 10;       // a monster hunt won
constexpr int kDailyBlacksmithGems = 5;     // two upgrades: coins and metal already spent
constexpr int kTimedGems[3] = {5, 10, 15};  // after 33, 66 and 100 minutes of play

// The clip a claim plays: the chest purchase's clink of coins, the sound of something gained.
constexpr const char* kClaimClip = Cues::BuyChest;

// The pages under the tab row: 1452 wide in landscape, 1000 upright, rows a fingertip tall.
constexpr float kRow = kFingertip + 8;
constexpr Box kPage{{0.5f, 0}, {0, 20}, {1452, 600}};
constexpr Box kPortraitPage{{0.5f, 0}, {0, 20}, {1000, 1300}};

constexpr Color kBarTrack{0.3f, 0.22f, 0.14f, 0.6f};
constexpr Color kTimeColor{0.35f, 0.65f, 0.3f, 1};
constexpr Color kLockColor{0.1f, 0.08f, 0.06f, 0.96f};  // the claim beneath does not show through

// ---- helpers ------------------------------------------------------------------------------------------

// A row of a page: the row's name at the left, a figure in the middle and a control at the right.
struct RowPlace {
    float nameWidth, figureX, figureWidth, controlWidth;
};
constexpr RowPlace kTaskRow{620, 160, 300, 420};
constexpr RowPlace kPortraitTaskRow{440, 110, 220, 300};

GameObject& AddRow(GameObject& page, const std::string& name, float width, int row, float portraitWidth,
                   int portraitRow) {
    return InPortrait(
        AddUi(page, name, {{0.5f, 1}, {0, -kRow * static_cast<float>(row)}, {width, kFingertip}}),
        {{0.5f, 1}, {0, -kRow * static_cast<float>(portraitRow)}, {portraitWidth, kFingertip}});
}

Text& AddRowName(GameObject& row, const std::string& caption, float width, float portraitWidth) {
    return InPortrait(AddText(row, "Name", caption, {{0, 0.5f}, {12, 0}, {width, kFingertip}}, 38,
                              Palette::Ink, TextAlign::MiddleLeft),
                      {{0, 0.5f}, {12, 0}, {portraitWidth, kFingertip}});
}

Text& AddRowFigure(GameObject& row, float x, float width, float portraitX, float portraitWidth) {
    Text& figure =
        InPortrait(AddText(row, "Figure", "", {{0.5f, 0.5f}, {x, 0}, {width, 80}}, 42, Palette::Wood),
                   {{0.5f, 0.5f}, {portraitX, 0}, {portraitWidth, 80}});
    figure.bold = true;
    return figure;
}

// ---- tasks --------------------------------------------------------------------------------------------

struct TaskSpec {
    const char* name;
    const char* caption;
    const char* operation;
    void (Mission::*claim)();
    Ref<Text> Mission::*text;
    Ref<Button> Mission::*control;
};
const TaskSpec kTasks[4] = {
    {"KillsTask", "Enemies killed", "CollectKillsMissionReward", &Mission::CollectKillsMissionReward,
     &Mission::enemyUnitsKilledText, &Mission::KillsMissionButton},
    {"WavesTask", "Waves defended", "CollectWavesDefendedMissionReward",
     &Mission::CollectWavesDefendedMissionReward, &Mission::wavesDefendedText,
     &Mission::WavesDefendedMissionButton},
    {"BlacksmithTask", "Blacksmith upgrades", "CollectBlacksmithUpgradeReward",
     &Mission::CollectBlacksmithUpgradeReward, &Mission::blacksmithUpgradesText,
     &Mission::blacksmithUpgradeMissionButton},
    {"HeroLevelTask", "The king's level", "CollectHeroLevelUpgradeReward",
     &Mission::CollectHeroLevelUpgradeReward, &Mission::heroLevelMissionText,
     &Mission::heroLevelMissionButton},
};

void BuildTasks(GameObject& page, Mission& mission) {
    Ref<Mission> self(mission);
    for (int i = 0; i < 4; ++i) {
        const TaskSpec& task = kTasks[i];
        const RowPlace& l = kTaskRow;
        const RowPlace& p = kPortraitTaskRow;
        GameObject& row = AddRow(page, task.name, 1452, i, 1000, i);
        AddRowName(row, task.caption, l.nameWidth, p.nameWidth);
        mission.*task.text = Ref<Text>(AddRowFigure(row, l.figureX, l.figureWidth, p.figureX, p.figureWidth));
        std::string caption = "Claim +" + std::to_string(mission.taskReward);
        Button& claim =
            InPortrait(AddButton(row, "Claim", caption, {{1, 0.5f}, {-8, 0}, {l.controlWidth, kFingertip}},
                                 Ui::Label("Mission", task.operation), On(self, task.claim), false),
                       {{1, 0.5f}, {-8, 0}, {p.controlWidth, kFingertip}});
        mission.*task.control = Ref<Button>(claim);
    }
}

// ---- the day's goals ----------------------------------------------------------------------------------

struct GoalSpec {
    const char* name;
    const char* caption;
    const char* operation;
    void (Mission::*claim)();
    int gems;
    Ref<GameObject> Mission::*container;
    Ref<Button> Mission::*control;
    Ref<Text> Mission::*text;
};
const GoalSpec kGoals[4] = {
    {"AdGoal", "Watch one ad", "Collect_DailyAd", &Mission::Collect_DailyAd, kDailyAdGems,
     &Mission::dailyWatch1AdButtonGO, &Mission::dailyWatch1AdButton, &Mission::dailyWatch1AdText},
    {"KillsGoal", "Kill 200 enemies", "Collect_DailyKillsReward", &Mission::Collect_DailyKillsReward,
     kDailyKillsGems, &Mission::dailyKill200EnemiesButtonGO, &Mission::dailyKill200EnemiesButton,
     &Mission::dailyKill200EnemiesText},
    {"MonsterGoal", "Hunt one monster", "Collect_DailyKillMonsterReward",
     &Mission::Collect_DailyKillMonsterReward, kDailyMonsterGems, &Mission::dailyKill1MonsterButtonGO,
     &Mission::dailyKill1MonsterButton, &Mission::dailyKill1MonsterText},
    {"BlacksmithGoal", "Two blacksmith upgrades", "Collect_DailyBlacksmithReward",
     &Mission::Collect_DailyBlacksmithReward, kDailyBlacksmithGems, &Mission::dailyBlacksmithUpgradeButtonGO,
     &Mission::dailyBlacksmithUpgradeButton, &Mission::dailyBlacksmithUpgradeText},
};

void BuildDaily(GameObject& page, Mission& mission) {
    Ref<Mission> self(mission);
    // Landscape: the four goals two by two; upright, one under the other.
    for (int i = 0; i < 4; ++i) {
        const GoalSpec& goal = kGoals[i];
        float x = i % 2 == 0 ? -367 : 367;
        float y = -kRow * static_cast<float>(i / 2);
        GameObject& row = InPortrait(AddUi(page, goal.name, {{0.5f, 1}, {x, y}, {718, kFingertip}}),
                                     {{0.5f, 1}, {0, -kRow * static_cast<float>(i)}, {1000, kFingertip}});
        std::string caption = std::string(goal.caption) + "\n+" + std::to_string(goal.gems) + " gems";
        LeadWithIcon(AddRowName(row, caption, 330, 480), Keys::Gems);
        mission.*goal.text = Ref<Text>(AddRowFigure(row, 70, 160, 130, 200));
        GameObject& container = InPortrait(AddUi(row, "ClaimPlace", {{1, 0.5f}, {-4, 0}, {200, kFingertip}}),
                                           {{1, 0.5f}, {-8, 0}, {260, kFingertip}});
        Button& claim = AddButton(container, "Claim", "Claim", {{0.5f, 0.5f}, {0, 0}, {200, kFingertip}},
                                  Ui::Label("Mission", goal.operation), On(self, goal.claim), false);
        InPortrait(claim, {{0.5f, 0.5f}, {0, 0}, {260, kFingertip}});
        mission.*goal.container = Ref<GameObject>(container);
        mission.*goal.control = Ref<Button>(claim);
        container.SetActive(false);
    }

    // Time played today: the bar, full at 100 minutes, and the three rewards along it.
    const float barY = -2 * kRow - 20, portraitBarY = -4 * kRow - 20;
    InPortrait(AddText(page, "TimePlayedCaption", "Played today (full at 100 minutes)",
                       {{0.5f, 1}, {0, barY}, {1200, 56}}, 38),
               {{0.5f, 1}, {0, portraitBarY}, {960, 56}});
    Image& track =
        InPortrait(AddImage(page, "TimePlayedTrack", {{0.5f, 1}, {0, barY - 70}, {1300, 44}}, kBarTrack, ""),
                   {{0.5f, 1}, {0, portraitBarY - 70}, {940, 44}});
    track.raycastTarget = false;
    Image& fill = AddImage(track.gameObject(), "TimePlayedProgress", {}, kTimeColor, "");
    fill.gameObject().Get<UiRect>()->Stretch();
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    mission.timePlayerProgressImage = Ref<Image>(fill);

    Ref<Button> Mission::*controls[3] = {&Mission::firstTimedRewardButton, &Mission::secondTimedRewardButton,
                                         &Mission::thirdTimedRewardButton};
    Ref<GameObject> Mission::*locks[3] = {&Mission::dailyProgressLock1, &Mission::dailyProgressLock2,
                                          &Mission::dailyProgressLock3};
    const char* minutes[3] = {"33 min", "66 min", "100 min"};
    const float timedY = barY - 130, portraitTimedY = portraitBarY - 130;
    for (int i = 0; i < 3; ++i) {
        mission.timedRewards[static_cast<size_t>(i)] = kTimedGems[i];
        GameObject& cell =
            InPortrait(AddUi(page, "TimedReward" + std::to_string(i + 1),
                             {{0.5f, 1}, {-484 + 484 * static_cast<float>(i), timedY}, {470, kFingertip}}),
                       {{0.5f, 1}, {0, portraitTimedY - kRow * static_cast<float>(i)}, {1000, kFingertip}});
        std::string caption = std::string(minutes[i]) + "\n+" + std::to_string(kTimedGems[i]) + " gems";
        InPortrait(LeadWithIcon(AddText(cell, "Name", caption, {{0, 0.5f}, {8, 0}, {200, kFingertip}}, 36,
                                        Palette::Ink, TextAlign::MiddleLeft),
                                Keys::Gems),
                   {{0, 0.5f}, {12, 0}, {480, kFingertip}});
        Button& claim = InPortrait(AddButton(cell, "Claim", "Claim", {{1, 0.5f}, {-4, 0}, {250, kFingertip}},
                                             Ui::Label("Mission", "CollectTimedReward", i + 1),
                                             On(self, &Mission::CollectTimedReward, i + 1), false),
                                   {{1, 0.5f}, {-8, 0}, {260, kFingertip}});
        mission.*controls[i] = Ref<Button>(claim);
        Image& lock = AddImage(claim.gameObject(), "Lock", {}, kLockColor, "button");
        lock.gameObject().Get<UiRect>()->Stretch();
        lock.raycastTarget = false;
        AddText(lock.gameObject(), "LockText", "Locked", {{0.5f, 0.5f}, {0, 0}, {240, 60}}, 34,
                Palette::Gold);
        mission.*locks[i] = Ref<GameObject>(lock.gameObject());
    }
}

}  // namespace

void AddMissionPanel(CityContext& city) {
    // The day's clock lives on from this first city to the end of the program.
    city.scene.Create("DailyMissionClock").Add<DailyMissionClock>();

    GameObject& panel = city.missionCanvas;
    GameObject& sheet = SheetOf(panel);
    Mission& mission = panel.Add<Mission>();
    Ref<Mission> self(mission);
    mission.buttonAudio = kClaimClip;
    mission.dailyAdReward = kDailyAdGems;
    mission.dailyKillsReward = kDailyKillsGems;
    mission.dailyMonsterReward = kDailyMonsterGems;
    mission.dailyBlacksmithReward = kDailyBlacksmithGems;

    // The tab row under the title: the two tabs at the left, the gems at the right.
    Button& tasksTab =
        InPortrait(AddButton(sheet, "TasksTab", "Tasks", {{0, 1}, {24, -108}, {300, kFingertip}},
                             "Mission.SelectTasks", On(self, &Mission::SelectTasks), false),
                   {{0, 1}, {24, -130}, {300, kFingertip}});
    Button& dailyTab =
        InPortrait(AddButton(sheet, "DailyTab", "Daily", {{0, 1}, {336, -108}, {300, kFingertip}},
                             "Mission.SelectDailyMissions", On(self, &Mission::SelectDailyMissions), false),
                   {{0, 1}, {336, -130}, {300, kFingertip}});
    mission.tasksButton = Ref<Button>(tasksTab);
    mission.dailyMissionButton = Ref<Button>(dailyTab);
    InPortrait(AddText(sheet, "GemsCaption", "Gems:", {{1, 1}, {-400, -150}, {160, 60}}, 40, Palette::Ink,
                       TextAlign::MiddleRight),
               {{1, 1}, {-200, -236}, {140, 60}});
    mission.gemsAmountText = Ref<Text>(
        InPortrait(LeadWithIcon(AddText(sheet, "GemsAmountText", "0", {{1, 1}, {-200, -150}, {190, 60}}, 44,
                                        Palette::Wood, TextAlign::MiddleLeft),
                                Keys::Gems),
                   {{1, 1}, {-20, -236}, {170, 60}}));

    GameObject& tasks = InPortrait(AddUi(sheet, "TasksPanel", kPage), kPortraitPage);
    GameObject& daily = InPortrait(AddUi(sheet, "DailyMissionsPanel", kPage), kPortraitPage);
    mission.tasksPanel = Ref<GameObject>(tasks);
    mission.dailyMissionsPanel = Ref<GameObject>(daily);
    BuildTasks(tasks, mission);
    BuildDaily(daily, mission);
    // The panel opens on the tasks.
    tasksTab.interactable = false;
    daily.SetActive(false);
}
