// scenes/Campaign.cpp — the campaign map: sixteen enemy settlements along a road that winds north in
// four rows, the dungeon's entrance in the western hills and the hunting ground in the eastern woods,
// a camera dragged across the map, and the panels of a settlement, the deck, the dungeon and the hunt.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/CampaignCamera.h"
#include "campaign/CampaignManager.h"
#include "campaign/DungeonHex.h"
#include "campaign/HuntHex.h"
#include "campaign/Monsters.h"
#include "campaign/Settlement.h"
#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "scenes/AllScenes.h"
#include "scenes/Common.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// What each settlement asks and holds. The costs climb with the rewards (a tenth of a city's granary
// at first, most of a full one at the end) and each settlement's waves, strength and gate grow so that
// the next one is felt as harder. 14, 15 and 16 count as taken from the start, so their neighbours 13
// and 15/16's region open early; their rows still hold sensible values for a replay of the map.
// `invasionCost` is indexed by n itself: entry 0 is unused.
constexpr int kInvasionCost[CampaignManager::kSettlements + 1] = {0,   100, 150, 200, 250, 300, 350, 400, 450,
                                                                  500, 550, 600, 650, 700, 750, 800, 900};
// Waves of defenders: two at first, one more about every third settlement, so that each settlement
// takes the same (reference) army longer than the one before (docs/balance): 8 and 9 hold a wave more
// than 7 (the stone wall's first two, which a fixed army took sooner than 7 with four), 12 and 13 one
// more each (their cavalry defenders fall to spearmen faster than 11's infantry do).
constexpr int kWaves[CampaignManager::kSettlements] = {2, 2, 2, 3, 3, 3, 4, 5, 5, 5, 5, 6, 7, 7, 7, 8};
// Enemy strength (a level of the defenders' bonus): one step per settlement.
constexpr int kEnemyStrength[CampaignManager::kSettlements] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                               8, 9, 10, 11, 12, 13, 14, 15};
// The enemy gate: a wood gate of 500 at first, 150 more per settlement, stone from the eighth.
constexpr int kGateHealth[CampaignManager::kSettlements] = {500,  650,  800,  950,  1100, 1250, 1400, 1550,
                                                            1700, 1850, 2000, 2150, 2300, 2450, 2600, 2800};

// Settlements stand 16 m apart in four rows 14 m apart; the road runs left to right on the first row,
// back on the second, and so on, so neighbours in the conquest are neighbours on the map.
constexpr float kColumnSpacing = 16, kRowSpacing = 14;
Vec3 SettlementPosition(int n) {
    int i = n - 1, row = i / 4, column = i % 4;
    if (row % 2 == 1) column = 3 - column;
    return {(static_cast<float>(column) - 1.5f) * kColumnSpacing, 0, static_cast<float>(row) * kRowSpacing};
}
constexpr Vec3 kDungeonPosition{-40, 0, 21};
constexpr Vec3 kHuntPosition{40, 0, 21};

// The camera: high above the southern edge and tilted steeply down, so a landscape screen holds all
// four rows with their labels clear of the hint line and the buttons; a drag reaches every
// settlement, the dungeon and the hunting ground on an upright phone too.
constexpr float kCameraHeight = 54, kCameraPitch = 62, kCameraBack = 15;
constexpr float kPanMinX = -34, kPanMaxX = 34;
constexpr float kPanMinZ = -kCameraBack - 4, kPanMaxZ = 3 * kRowSpacing - kCameraBack + 4;

namespace MapColors {
constexpr Color Grass{0.42f, 0.58f, 0.3f, 1}, Road{0.66f, 0.56f, 0.4f, 1}, Timber{0.45f, 0.3f, 0.17f, 1},
    Wall{0.6f, 0.58f, 0.54f, 1}, Red{0.8f, 0.12f, 0.1f, 1}, Blue{0.16f, 0.36f, 0.85f, 1},
    Cloud{0.96f, 0.97f, 1, 0.96f}, Outline{0.35f, 0.65f, 1, 0.9f}, Rock{0.4f, 0.38f, 0.36f, 1},
    Dark{0.12f, 0.1f, 0.1f, 1}, Lock{0.14f, 0.11f, 0.08f, 1};
}  // namespace MapColors

// Names and lines are built by appends: GCC 12 warns falsely on some chains of string additions.
std::string Cat(std::string a, std::string_view b) { return a.append(b); }
std::string Cat(std::string a, int n) { return a.append(std::to_string(n)); }

// A walled village: a ring of palisade, three houses and a hall, bigger the further the road goes.
Parts VillageParts(int n) {
    float s = 1 + 0.03f * static_cast<float>(n);
    using namespace MapColors;
    return {P(Shape::Cylinder, {0, 0.8f * s, 0}, {9 * s, 1.6f * s, 9 * s}, Timber),
            P(Shape::Cylinder, {0, 0.85f * s, 0}, {8.2f * s, 1.7f * s, 8.2f * s}, Grass),
            P(Shape::Box, {0, 1.2f * s, 0}, {3 * s, 2.4f * s, 2.4f * s}, Colors::Plaster),
            P(Shape::Cone, {0, 3.2f * s, 0}, {3.6f * s, 1.6f * s, 3 * s}, Colors::Roof),
            P(Shape::Box, {-2.4f * s, 0.8f * s, 1.8f * s}, {1.6f, 1.6f, 1.6f}, Colors::Plaster),
            P(Shape::Cone, {-2.4f * s, 2.1f * s, 1.8f * s}, {2, 1, 2}, Colors::Roof),
            P(Shape::Box, {2.4f * s, 0.8f * s, 1.6f * s}, {1.6f, 1.6f, 1.6f}, Colors::Plaster),
            P(Shape::Cone, {2.4f * s, 2.1f * s, 1.6f * s}, {2, 1, 2}, Colors::Roof),
            P(Shape::Box, {2 * s, 0.8f * s, -2.2f * s}, {1.6f, 1.6f, 1.6f}, Wall),
            P(Shape::Cone, {2 * s, 2.1f * s, -2.2f * s}, {2, 1, 2}, Colors::Roof)};
}
Parts FlagParts(Color cloth) {
    return {P(Shape::Cylinder, {0, 2.5f, 0}, {0.2f, 5, 0.2f}, MapColors::Timber),
            P(Shape::Box, {0.9f, 4.3f, 0}, {1.8f, 1.1f, 0.1f}, cloth)};
}
Parts CloudParts() {
    using namespace MapColors;
    return {P(Shape::Sphere, {0, 5, 0}, {10, 4, 9}, Cloud),
            P(Shape::Sphere, {-3.5f, 5.5f, 1}, {6, 4, 6}, Cloud),
            P(Shape::Sphere, {3.5f, 5.8f, -1}, {6, 4.4f, 6}, Cloud)};
}

// ---- panels ---------------------------------------------------------------------------------------------

Text& Line(GameObject& parent, const std::string& name, const std::string& text, Box landscape, Box portrait,
           float size = 44) {
    return InPortrait(AddText(parent, name, text, landscape, size), portrait);
}

// Two columns of figures beside their captions: landscape left and right of the middle, upright one
// under the other.
Box Row(int row, bool right) { return {{0.5f, 1}, {right ? 330.f : -330.f, -176 - 72.f * row}, {620, 68}}; }
Box PortraitRow(int row) { return {{0.5f, 1}, {0, -200 - 84.f * row}, {960, 76}}; }

// The defenders' pictures are captioned with their kind, so a player reads them without knowing the
// pictures.
class SpriteCaption : public Component {
public:
    Ref<Image> image;
    Ref<Text> caption;
    void LateUpdate() override {
        if (!image || !caption) return;
        std::string name = image->sprite;
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        caption->text = name;
    }
};

void BuildSettlementPanel(GameObject& canvas, CampaignManager& manager) {
    Ref<CampaignManager> self(manager);
    GameObject& panel = AddPanel(canvas, "SettlementPanel", "Settlement");
    GameObject& sheet = SheetOf(panel);
    manager.settlementPanel = Ref<GameObject>(panel);
    if (Text* title = sheet.Find("Title") ? sheet.Find("Title")->Get<Text>() : nullptr)
        manager.settlementNameText = Ref<Text>(*title);

    Line(sheet, "DefendersCaption", "Defenders", Row(0, false), PortraitRow(0));
    for (int d = 0; d < 2; ++d) {
        Image& image = InPortrait(AddImage(sheet, Cat("Defender", d + 1),
                                           {{0.5f, 1}, {180.f + 300.f * d, -176}, {280, 64}}, Palette::Light),
                                  {{0.5f, 1}, {-160.f + 320.f * d, -290}, {280, 80}});
        auto& caption = image.gameObject().Add<SpriteCaption>();
        caption.image = Ref<Image>(image);
        caption.caption =
            Ref<Text>(AddText(image.gameObject(), "Kind", "", {{0.5f, 0.5f}, {0, 0}, {280, 64}}, 40));
        (d == 0 ? manager.defenderImage1 : manager.defenderImage2) = Ref<Image>(image);
    }
    struct Figure {
        const char* name;
        const char* caption;
        Ref<Text> CampaignManager::*text;
    };
    const Figure figures[] = {{"Food", "Your food", &CampaignManager::foodAmountText},
                              {"Cost", "Food to invade", &CampaignManager::invasionCostText},
                              {"Wood", "Wood reward", &CampaignManager::possibleWoodRewardText},
                              {"Coins", "Coins reward", &CampaignManager::possibleCoinsRewardText},
                              {"Metal", "Metal reward", &CampaignManager::possibleMetalRewardText}};
    for (int i = 0; i < 5; ++i) {
        const Figure& f = figures[i];
        int row = i + 1;
        Line(sheet, Cat(f.name, "Caption"), f.caption, Row(row, false), PortraitRow(2 * row));
        manager.*(f.text) =
            Ref<Text>(Line(sheet, Cat(f.name, "Value"), "", Row(row, true), PortraitRow(2 * row + 1)));
    }
    manager.enemyWavesText =
        Ref<Text>(Line(sheet, "WavesNote", "One of three rewards is drawn for this invasion.",
                       {{0.5f, 0}, {0, 210}, {1200, 60}}, {{0.5f, 0}, {0, 210}, {960, 120}}, 34));
    Button& invade = AddButton(sheet, "Invade", "Invade", {{0.5f, 0}, {0, 40}, {420, kFingertip}},
                               Ui::Label("CampaignManager", "Invade"), Call(self, &CampaignManager::Invade));
    manager.invadeButton = Ref<Button>(invade);
    AddCloseButton(panel, "CampaignManager.CloseSettlementPanel",
                   Call(self, &CampaignManager::CloseSettlementPanel));
    panel.SetActive(false);
}

void BuildDeckPanel(GameObject& canvas, CampaignManager& manager) {
    Ref<CampaignManager> self(manager);
    GameObject& panel = AddPanel(canvas, "DeckPanel", "Your army");
    GameObject& sheet = SheetOf(panel);
    manager.deckPanel = Ref<GameObject>(panel);
    // The deck as equipped in the gate defence's preparation; the three slots below open with the
    // king's level.
    const char* kinds[] = {"Infantry", "Spearman", "Archer", "Cavalry", "Mage"};
    for (int i = 0; i < 5; ++i)
        Line(sheet, Cat("Equipped", kinds[i]), "", {{0.5f, 1}, {0, -190 - 70.f * i}, {1000, 64}},
             {{0.5f, 1}, {0, -190 - 70.f * i}, {960, 64}}, 40);
    struct LockRow {
        const char* name;
        const char* text;
        Ref<GameObject> CampaignManager::*lock;
    };
    const LockRow locks[] = {{"Lv10Slot", "Reserve slot: king level 10", &CampaignManager::lv10Lock},
                             {"Lv25Slot", "Reserve slot: king level 25", &CampaignManager::lv25Lock},
                             {"Lv40Slot", "Reserve slot: king level 40", &CampaignManager::Lv40Lock}};
    for (int i = 0; i < 3; ++i) {
        Box slot{{0.5f, 0}, {-460.f + 460.f * i, 120}, {420, 200}};
        Box portraitSlot{{0.5f, 0}, {0, 100 + 230.f * (2 - i)}, {900, 200}};
        GameObject& place =
            InPortrait(AddImage(sheet, locks[i].name, slot, Palette::Wood).gameObject(), portraitSlot);
        AddText(place, "Caption", "Open", {{0.5f, 0.5f}, {0, 0}, {400, 60}}, 38, Palette::Light);
        GameObject& lock = AddImage(place, "Lock", {}, MapColors::Lock).gameObject();
        lock.Get<UiRect>()->Stretch();
        AddText(lock, "Caption", locks[i].text, {{0.5f, 0.5f}, {0, 0}, {380, 160}}, 34, Palette::Light);
        manager.*(locks[i].lock) = Ref<GameObject>(lock);
    }
    AddCloseButton(panel, "CampaignManager.CloseDeckPanel", Call(self, &CampaignManager::CloseDeckPanel));
    panel.SetActive(false);
}

// Shows the equipped tier of each kind when the deck panel opens.
class DeckPanelText : public Component {
public:
    void OnEnable() override {
        const char* keys[] = {"equippedInfantry", "equippedSpearman", "equippedArcher", "equippedCavalry",
                              "equippedMage"};
        const char* kinds[] = {"Infantry", "Spearman", "Archer", "Cavalry", "Mage"};
        for (int i = 0; i < 5; ++i) {
            GameObject* line = gameObject().Find(Cat("Sheet/Equipped", kinds[i]));
            if (!line) continue;
            int tier = SaveStore::GetInt(keys[i]);
            line->Get<Text>()->text =
                Cat(Cat(kinds[i], ": "), tier > 0 ? Cat("tier ", tier) : std::string("not equipped"));
        }
    }
};

void BuildDungeonPanel(GameObject& canvas, DungeonHex& hex) {
    Ref<DungeonHex> self(hex);
    GameObject& panel = AddPanel(canvas, "DungeonPanel", "The Dungeon");
    GameObject& sheet = SheetOf(panel);
    hex.dungeonPanel = Ref<GameObject>(panel);
    Line(sheet, "Story", "Skeletons rise in endless waves. Hold out as long as your army lives.",
         {{0.5f, 1}, {0, -190}, {1300, 110}}, {{0.5f, 1}, {0, -200}, {960, 180}}, 40);
    Line(sheet, "FoodCaption", "Your food (250 to enter)", Row(2, false), PortraitRow(3));
    hex.foodAmountText = Ref<Text>(Line(sheet, "Food", "", Row(2, true), PortraitRow(4)));
    hex.maximumWaveText = Ref<Text>(Line(sheet, "MaxWave", "", Row(3, false), PortraitRow(5)));
    hex.startWaveText = Ref<Text>(Line(sheet, "StartWave", "", Row(3, true), PortraitRow(6)));
    hex.startDungeonButton = Ref<Button>(
        AddButton(sheet, "Enter", "Enter", {{0.5f, 0}, {0, 40}, {420, kFingertip}},
                  Ui::Label("DungeonHex", "EnterDungeon"), Call(self, &DungeonHex::EnterDungeon)));
    AddCloseButton(panel, "DungeonHex.CloseDungeonPanel", Call(self, &DungeonHex::CloseDungeonPanel));
    panel.SetActive(false);
}

const char* const kMonsterNames[Monsters::kCount] = {
    "Brown Mammoth", "White Mammoth", "Green Golem", "Grey Golem", "Red Golem", "Wolf", "Bear", "Tiger"};

void BuildHuntPanel(GameObject& canvas, HuntHex& hex) {
    Ref<HuntHex> self(hex);
    GameObject& panel = AddPanel(canvas, "MonsterHuntPanel", "The Hunt");
    GameObject& sheet = SheetOf(panel);
    hex.monsterHuntPanel = Ref<GameObject>(panel);
    // The highlight behind the chosen monster's control, drawn first so the control stays readable.
    GameObject& border =
        AddImage(sheet, "MonsterBorder", {{0.5f, 0.5f}, {0, 0}, {336, 176}}, Palette::Gold).gameObject();
    hex.monsterBorder = Ref<GameObject>(border);
    // Four columns of two landscape, two columns of four upright; each cell a control over its figures.
    for (int k = 0; k < Monsters::kCount; ++k) {
        int column = k % 4, row = k / 4;
        Box cell{{0.5f, 1}, {-525.f + 350.f * column, -210 - 210.f * row}, {320, kFingertip}};
        int pc = k % 2, pr = k / 2;
        Box portraitCell{{0.5f, 1}, {-250.f + 500.f * pc, -240 - 290.f * pr}, {460, kFingertip}};
        const Monsters::Row& m = Monsters::Table[k];
        Button& choice =
            AddButton(sheet, Cat("Choose_", m.id), kMonsterNames[k], cell,
                      Ui::Label("HuntHex", "SelectMonster", m.id), [self, id = std::string(m.id)] {
                          if (HuntHex* h = self.get()) h->SelectMonster(id);
                      });
        InPortrait(choice.gameObject(), portraitCell);
        hex.monsterButton[static_cast<size_t>(k)] = Ref<Button>(choice);
        hex.buttonTransform[static_cast<size_t>(k)] = Ref<GameObject>(choice.gameObject());
        Box under = cell, portraitUnder = portraitCell;
        under.offset.y -= 150, under.size = {320, 56};
        portraitUnder.offset.y -= 150, portraitUnder.size = {460, 56};
        Text& level = Line(sheet, Cat("Level_", m.id), "", under, portraitUnder, 30);
        level.alignment = TextAlign::MiddleLeft;
        Text& power = Line(sheet, Cat("Power_", m.id), "", under, portraitUnder, 30);
        power.alignment = TextAlign::MiddleRight;
        hex.levelText[static_cast<size_t>(k)] = Ref<Text>(level);
        hex.powerText[static_cast<size_t>(k)] = Ref<Text>(power);
    }
    Line(sheet, "FoodCaption", "Your food (200 to hunt)", {{0.5f, 0}, {-330, 210}, {620, 70}},
         {{0.5f, 0}, {-230, 210}, {500, 70}});
    hex.foodAmountText = Ref<Text>(
        Line(sheet, "Food", "", {{0.5f, 0}, {330, 210}, {620, 70}}, {{0.5f, 0}, {260, 210}, {420, 70}}));
    hex.huntMonsterButton =
        Ref<Button>(AddButton(sheet, "Hunt", "Hunt", {{0.5f, 0}, {0, 40}, {420, kFingertip}},
                              Ui::Label("HuntHex", "Hunt"), Call(self, &HuntHex::Hunt)));
    AddCloseButton(panel, "HuntHex.CloseMonsterHuntPanel", Call(self, &HuntHex::CloseMonsterHuntPanel));
    panel.SetActive(false);
}

// The choice highlight follows its control's rectangle (the border sits in the same sheet).
class FollowChoice : public Component {
public:
    Ref<HuntHex> hex;
    void LateUpdate() override {
        HuntHex* h = hex.get();
        if (!h) return;
        std::string chosen = SaveStore::GetString(Keys::SelectedMonster);
        for (int k = 0; k < Monsters::kCount; ++k) {
            if (chosen != Monsters::Table[k].id) continue;
            GameObject* control = h->buttonTransform[static_cast<size_t>(k)].get();
            UiRect* from = control ? control->Get<UiRect>() : nullptr;
            UiRect* to = gameObject().Get<UiRect>();
            if (!from || !to) return;
            to->anchorMin = from->anchorMin, to->anchorMax = from->anchorMax, to->pivot = from->pivot;
            to->anchoredPosition = from->anchoredPosition;
            to->sizeDelta = from->sizeDelta + Vec2{16, 16};
        }
    }
};

// An upright phone sees little more than two columns of the map: the camera opens over the next
// settlement to invade (the first one not yet taken), so a player never has to hunt for it off screen.
// Landscape sees the whole row and opens as the scene places it.
class OpenOverNextSettlement : public Component {
public:
    Ref<GameObject> home;  // where the camera comes back to

    void Start() override {
        if (!PortraitScreen()) return;
        int next = 1;
        while (next < CampaignManager::kSettlements && SaveStore::GetInt(SettlementConqueredKey(next)) != 0)
            ++next;
        Vec3 at = gameObject().position();
        at.x = std::clamp(SettlementPosition(next).x, kPanMinX, kPanMaxX);
        at.z = std::clamp(SettlementPosition(next).z - kCameraBack, kPanMinZ, kPanMaxZ);
        gameObject().SetPosition(at);
        if (GameObject* point = home.get()) point->SetPosition(at);
    }
};

}  // namespace

void BuildCampaignScene(Scene& scene) {
    AddSoundManager(scene);
    GameObject& world = scene.Create("World");
    AddScenery(world, "Ground", {0, -0.05f, 20}, {P(Shape::Box, {}, {160, 0.1f, 110}, MapColors::Grass)});
    // The road from settlement to settlement.
    Parts road;
    for (int n = 1; n < CampaignManager::kSettlements; ++n) {
        Vec3 a = SettlementPosition(n), b = SettlementPosition(n + 1);
        Vec3 mid = (a + b) * 0.5f;
        bool alongX = a.z == b.z;
        float length = alongX ? std::abs(b.x - a.x) : std::abs(b.z - a.z);
        road.push_back(P(Shape::Box, {mid.x, 0.02f, mid.z},
                         alongX ? Vec3{length, 0.04f, 2.5f} : Vec3{2.5f, 0.04f, length}, MapColors::Road));
    }
    AddScenery(world, "Road", {}, std::move(road));

    GameObject& cameraObject = scene.Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.Add<Camera>().farClip = 400;
    cameraObject.localPosition = {0, kCameraHeight, -kCameraBack};
    cameraObject.localRotation = Quat::Euler(kCameraPitch, 0, 0);
    auto& drag = cameraObject.Add<CampaignCamera>();
    drag.minX = kPanMinX, drag.maxX = kPanMaxX;
    drag.minY = drag.maxY = kCameraHeight;
    drag.minZ = kPanMinZ, drag.maxZ = kPanMaxZ;
    GameObject& home = scene.Create("CameraPoint");
    home.localPosition = cameraObject.localPosition;
    drag.cameraPoint = Ref<GameObject>(home);
    cameraObject.Add<OpenOverNextSettlement>().home = Ref<GameObject>(home);

    auto& manager = scene.Create("CampaignManager").Add<CampaignManager>();
    manager.invasionCost.assign(std::begin(kInvasionCost), std::end(kInvasionCost));
    manager.waves.assign(std::begin(kWaves), std::end(kWaves));
    manager.enemyStrength.assign(std::begin(kEnemyStrength), std::end(kEnemyStrength));
    manager.gateHealth.assign(std::begin(kGateHealth), std::end(kGateHealth));
    manager.timer.assign(CampaignManager::kSettlements, 0.f);
    manager.infantrySprite = "infantry";
    manager.spearmanSprite = "spearman";
    manager.cavalrySprite = "cavalry";

    GameObject& canvas = AddCanvas(scene, "CampaignCanvas");
    GameObject& labels = AddGroup(canvas, "SettlementNames");
    for (int n = 1; n <= CampaignManager::kSettlements; ++n) {
        Vec3 at = SettlementPosition(n);
        GameObject& site = world.CreateChild(Cat("Settlement", n));
        site.localPosition = at;
        site.Add<Look>().parts = VillageParts(n);
        auto& area = site.Add<BoxCollider>();
        area.tapArea = true;
        area.size = {10, 6, 10};
        area.center = {0, 3, 0};
        // Settlement 1 is open from the start; every other one opens when the one before it falls.
        area.SetEnabled(n == 1);
        auto& marker = site.Add<Settlement>();
        marker.settlementIndex = n;
        marker.invasionCost = kInvasionCost[n];
        marker.enemyCount = kWaves[n - 1];
        marker.enemyStrength = kEnemyStrength[n - 1];
        marker.wallTier = n <= 7 ? 1 : n <= 12 ? 2 : 3;
        auto& defence = site.Add<EnemySettlement>();
        defence.settlementIndex = n;
        defence.defenderCount = kWaves[n - 1];
        defence.defenceLevel = kEnemyStrength[n - 1];
        manager.settlementCollider.push_back(Ref<Collider>(area));

        manager.redFlag.push_back(
            Ref<GameObject>(AddScenery(site, "RedFlag", {-3.5f, 0, -3.5f}, FlagParts(MapColors::Red))));
        GameObject& blue = AddScenery(site, "BlueFlag", {3.5f, 0, -3.5f}, FlagParts(MapColors::Blue));
        blue.SetActive(false);
        manager.blueFlag.push_back(Ref<GameObject>(blue));
        GameObject& ring =
            AddScenery(site, "Outline", {},
                       {P(Shape::Cylinder, {0, 0.05f, 0}, {11.5f, 0.1f, 11.5f}, MapColors::Outline)});
        ring.Get<Look>()->SetEnabled(false);
        manager.outline.push_back(Ref<Component>(*ring.Get<Look>()));
        GameObject& cloud = AddScenery(site, "Cloud", {}, CloudParts());
        cloud.SetActive(n != 1);
        manager.clould.push_back(Ref<GameObject>(cloud));

        Text& label = AddText(labels, Cat("NameOf", n), std::to_string(n), {{0, 0}, {0, 0}, {90, 56}}, 44,
                              Palette::Light);
        label.bold = true;
        auto& anchor = label.gameObject().Add<WorldAnchoredLabel>();
        anchor.worldPoint = at + Vec3{0, 7.5f, 0};
    }

    // The dungeon: a dark mouth in a hill of rock; the hunting ground: a clearing among trees.
    GameObject& dungeon = AddScenery(world, "DungeonHex", kDungeonPosition,
                                     {P(Shape::Sphere, {0, 2, 0}, {12, 8, 10}, MapColors::Rock),
                                      P(Shape::Box, {0, 1.5f, -4.6f}, {3, 3, 1}, MapColors::Dark)});
    auto& dungeonArea = dungeon.Add<BoxCollider>();
    dungeonArea.tapArea = true;
    dungeonArea.size = {12, 8, 10};
    dungeonArea.center = {0, 3, 0};
    auto& dungeonHex = dungeon.Add<DungeonHex>();
    Parts woods;
    for (int t = 0; t < 7; ++t) {
        float a = static_cast<float>(t) * 0.9f;
        Vec3 at{5.5f * std::cos(a), 0, 5.5f * std::sin(a)};
        woods.push_back(P(Shape::Cylinder, at + Vec3{0, 1, 0}, {0.6f, 2, 0.6f}, MapColors::Timber));
        woods.push_back(P(Shape::Sphere, at + Vec3{0, 3, 0}, {3, 3.4f, 3}, Colors::Leaf));
    }
    woods.push_back(
        P(Shape::Sphere, {0, 1.2f, 0}, {3, 2.4f, 4}, {0.5f, 0.35f, 0.25f, 1}));  // a mammoth, resting
    GameObject& hunt = AddScenery(world, "HuntHex", kHuntPosition, std::move(woods));
    auto& huntArea = hunt.Add<BoxCollider>();
    huntArea.tapArea = true;
    huntArea.size = {14, 8, 14};
    huntArea.center = {0, 3, 0};
    auto& huntHex = hunt.Add<HuntHex>();
    for (auto [name, at] :
         {std::pair{"Dungeon", kDungeonPosition}, std::pair{"Hunting ground", kHuntPosition}}) {
        Text& label =
            AddText(labels, Cat("NameOf", name), name, {{0, 0}, {0, 0}, {320, 56}}, 40, Palette::Light);
        label.bold = true;
        label.gameObject().Add<WorldAnchoredLabel>().worldPoint = at + Vec3{0, 8, 0};
    }

    Ref<CampaignManager> self(manager);
    GameObject& gameplay = AddGroup(canvas, "GameplayPanel");
    manager.gameplayPanel = Ref<GameObject>(gameplay);
    InPortrait(AddButton(gameplay, "ToCity", "City", {{1, 0}, {-24, 24}, {300, kFingertip}},
                         Ui::Label("CampaignManager", "ToCity"), Call(self, &CampaignManager::ToCity)),
               {{1, 0}, {-24, 24}, {300, kFingertip}});
    InPortrait(
        AddButton(gameplay, "Deck", "Army", {{0, 0}, {24, 24}, {300, kFingertip}},
                  Ui::Label("CampaignManager", "OpenDeckPanel"), Call(self, &CampaignManager::OpenDeckPanel)),
        {{0, 0}, {24, 24}, {300, kFingertip}});
    InPortrait(AddText(gameplay, "Hint", "Drag to look around; tap a settlement to invade it.",
                       {{0.5f, 1}, {0, -40}, {1400, 60}}, 40, Palette::Light),
               {{0.5f, 1}, {0, -40}, {1000, 120}});

    BuildSettlementPanel(canvas, manager);
    BuildDeckPanel(canvas, manager);
    manager.deckPanel->Add<DeckPanelText>();
    BuildDungeonPanel(canvas, dungeonHex);
    BuildHuntPanel(canvas, huntHex);
    auto& follow = huntHex.monsterBorder->Add<FollowChoice>();
    follow.hex = Ref<HuntHex>(huntHex);

    LoadingBar bar = AddLoadingScreen(scene);
    manager.loadingScreenPanel = bar.loadingScreen;
    manager.slider = bar.slider;
}
