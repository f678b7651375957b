/*
 * Builds the parts a battle scene is put together from: the field with its navigation surface,
 * scenery, a camera that follows the screen's orientation, the deployment with its deck, and the
 * contents of the play screen and of panel sheets. A scene first makes the spawner with
 * AddDeployment, then hands it to AddDeck and AddDeployBar, which connect to it. Counters and
 * reward lines return their value text, left empty for the scene to fill. Sheet buttons, lines and
 * rewards need a panel made by AddPanel, because they use its "Sheet" child without checking that
 * it exists.
 */
#include "scenes/Expedition.h"

#include "battle/AllySpawner.h"
#include "battle/GameSpeed.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Nav.h"
#include "scenes/BattleCommon.h"
#include "scenes/FightScene.h"
#include "scenes/Orientation.h"

namespace Expedition {
namespace {

// Places the camera for the screen's orientation before each picture.
class OrientedCamera : public Component {
public:
    Vec3 landscape, portrait;
    float pitch = 50;
    // When set, the x the object already has is kept, so other code can move the camera sideways
    // while height, depth and tilt are written anew on each LateUpdate.
    bool keepX = false;
    void LateUpdate() override {
        Vec3 at = PortraitScreen() ? portrait : landscape;
        if (keepX) at.x = gameObject().localPosition.x;
        gameObject().localPosition = at;
        gameObject().localRotation = Quat::Euler(pitch, 0, 0);
    }
};

// Sets the deployment's prices from the equipped deck when the scene starts, for a manager that has
// no deck bar of its own to refresh.
class DeckAtStart : public Component {
public:
    Ref<DeckSelector> deck;
    void Start() override {
        if (DeckSelector* d = deck.get()) d->CheckEquippedUnits();
    }
};

// Slots run from 0 to 2. Landscape puts them side by side, 420 wide at x -460, 0 and 460; portrait
// stacks them with slot 0 on top, at 420, 240 and 60 above the sheet's bottom. A slot 3 would fall
// below the sheet upright.
Box SheetSlot(int slot, bool portrait) {
    if (!portrait) return {{0.5f, 0}, {static_cast<float>(slot - 1) * 460, 60}, {420, kFingertip}};
    return {{0.5f, 0}, {0, 60 + static_cast<float>(2 - slot) * 180}, {720, kFingertip}};
}

}  // namespace

LookPart P(Shape shape, Vec3 offset, Vec3 size, Color color) { return {shape, offset, size, color, {}}; }

GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position,
                       std::vector<LookPart> parts) {
    GameObject& object = parent.CreateChild(name);
    object.localPosition = position;
    Look& look = object.Add<Look>();
    look.parts = std::move(parts);
    look.pose = Pose::Still;
    return object;
}

GameObject& AddField(Scene& scene, Vec3 centre, Vec2 size, Color color) {
    GameObject& field = scene.Create("Field");
    field.localPosition = centre;
    field.Add<NavSurface>().size = size;
    Look& look = field.Add<Look>();
    look.pose = Pose::Still;
    // The drawn ground reaches 20 units past the navigation surface on each side, so a 30 by 48
    // field is drawn 70 by 88. The box is 0.1 thick and centred 0.05 down, which puts its top at
    // the field's own height.
    look.parts.push_back(P(Shape::Box, {0, -0.05f, 0}, {size.x + 40, 0.1f, size.y + 40}, color));
    return field;
}

GameObject& AddCamera(Scene& scene, Vec3 landscape, Vec3 portrait, float pitch, bool keepX) {
    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 400;
    // With keepX this is the x that stays in either orientation, since the component then ignores
    // the x of both its positions.
    camera.localPosition = landscape;
    auto& place = camera.Add<OrientedCamera>();
    place.landscape = landscape, place.portrait = portrait, place.pitch = pitch, place.keepX = keepX;
    // Called once by hand so that an upright screen does not start from the landscape position set
    // above.
    place.LateUpdate();
    return camera;
}

// Taking the array by reference makes the compiler reject any number of spawn points but three,
// which the loop below relies on.
AllySpawner& AddDeployment(Scene& scene, const Vec3 (&spawns)[3], Vec3 rallyPoint) {
    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = rallyPoint;
    GameObject& allyObject = scene.Create("AllySpawner");
    allyObject.Add<AudioSource>();
    auto& ally = allyObject.Add<AllySpawner>();
    BattleCommon::FillDeployment(ally);
    for (size_t i = 0; i < 3; ++i) {
        GameObject& point = allyObject.CreateChild("FriendlySpawnPoint" + std::to_string(i));
        point.localPosition = spawns[i];
        ally.friendlySpawnPoint[i] = Ref<GameObject>(point);
    }
    ally.spawn = "spawnAudio";
    return ally;
}

DeckSelector& AddDeck(Scene& scene, AllySpawner& ally) {
    auto& deck = scene.Create("DeckSelector").Add<DeckSelector>();
    deck.allySpawner = Ref<AllySpawner>(ally);
    deck.gameObject().Add<DeckAtStart>().deck = Ref<DeckSelector>(deck);
    return deck;
}

void AddDeployBar(GameObject& panel, AllySpawner& ally) {
    // Ties a button to the spawner's method, button field and cost field. The name serves both as
    // the object's name and as the operation in the label, so it has to match the method's
    // spelling, SpawnCavalery included.
    struct Deploy {
        const char* name;
        const char* caption;
        void (AllySpawner::*spawn)();
        Ref<Button> AllySpawner::*button;
        float AllySpawner::*cost;
    };
    static const Deploy deploys[5] = {
        {"SpawnInfantry", "Infantry", &AllySpawner::SpawnInfantry, &AllySpawner::infatryButton,
         &AllySpawner::infantryCost},
        {"SpawnSpearman", "Spearmen", &AllySpawner::SpawnSpearman, &AllySpawner::spearmanButton,
         &AllySpawner::spearmanCost},
        {"SpawnArcher", "Archers", &AllySpawner::SpawnArcher, &AllySpawner::archerButton,
         &AllySpawner::archerCost},
        {"SpawnMage", "Mages", &AllySpawner::SpawnMage, &AllySpawner::mageButton, &AllySpawner::mageCost},
        {"SpawnCavalery", "Cavalry", &AllySpawner::SpawnCavalery, &AllySpawner::cavalryButton,
         &AllySpawner::cavalryCost},
    };
    Ref<AllySpawner> allyRef(ally);
    for (int i = 0; i < 5; ++i) {
        const Deploy& d = deploys[i];
        // Five buttons centred on the bottom edge: 250 apart and 234 wide in landscape, 208 apart
        // and 198 wide upright, where they span 1030 of the 1080 reference width.
        Box landscape{{0.5f, 0}, {static_cast<float>(i - 2) * 250, 24}, {234, 170}};
        Box portrait{{0.5f, 0}, {static_cast<float>(i - 2) * 208, 24}, {198, 190}};
        Button& b = AddButton(panel, d.name, d.caption, landscape, Ui::Label("AllySpawner", d.name),
                              Call(allyRef, d.spawn));
        InPortrait(b.gameObject(), portrait);
        b.gameObject().Get<Text>()->alignment = TextAlign::UpperCenter;
        auto& price = b.gameObject().Add<DeployPrice>();
        price.ally = allyRef;
        // The price is given the field to read, not its present value, so a cost set later, when
        // the scene starts, is not missed.
        price.cost = d.cost;
        price.text = Ref<Text>(
            AddText(b.gameObject(), "Price", "", {{0.5f, 0}, {0, 14}, {200, 60}}, 44, Palette::Gold));
        ally.*d.button = Ref<Button>(b);
        b.interactable = false;
    }
}

GameObject& AddSpeedControls(GameObject& panel, GameSpeed& speed) {
    GameObject& group = AddGroup(panel, "SpeedPanel");
    static const char* const kCaptions[3] = {"1x", "2x", "3x"};
    void (GameSpeed::*setters[3])() = {&GameSpeed::SetSpeed1, &GameSpeed::SetSpeed2, &GameSpeed::SetSpeed3};
    Ref<GameSpeed> speedRef(speed);
    for (int i = 0; i < 3; ++i) {
        // Right edges lie 504, 344 and 184 in from the corner. The last leaves 16 free beside a
        // fingertip control placed 24 in, which ends at 168.
        Box box{{1, 1}, {-504 + static_cast<float>(i) * 160, -24}, {kFingertip, kFingertip}};
        Button& b = AddButton(group, std::string("Speed").append(std::to_string(i + 1)), kCaptions[i], box,
                              Ui::Label("GameSpeed", std::string("SetSpeed").append(std::to_string(i + 1))),
                              Call(speedRef, setters[i]));
        // Upright, the speeds sit under the top row so the counters keep the corner.
        InPortrait(b.gameObject(),
                   Box{{1, 1}, {-504 + static_cast<float>(i) * 160, -190}, {kFingertip, kFingertip}});
        speed.speedButton[static_cast<size_t>(i)] = Ref<Button>(b);
    }
    group.SetActive(false);  // shown when the fight starts
    return group;
}

Text& AddCounter(GameObject& panel, const std::string& name, const std::string& caption, const Box& landscape,
                 const Box& portrait) {
    Image& box = AddImage(panel, name, landscape, Palette::Bar, "panel");
    InPortrait(box.gameObject(), portrait);
    box.raycastTarget = false;
    // Text widths come from the landscape box alone: a box 300 wide gives texts of 280 in both
    // orientations, so the portrait box has to be wide enough for them.
    AddText(box.gameObject(), "Caption", caption, {{0.5f, 1}, {0, -6}, {landscape.size.x - 20, 44}}, 32,
            Palette::Gold);
    return AddText(box.gameObject(), "Value", "", {{0.5f, 0}, {0, 8}, {landscape.size.x - 20, 80}}, 60,
                   Palette::Light);
}

Button& AddSheetButton(GameObject& panel, int slot, const std::string& name, const std::string& caption,
                       const std::string& label, std::function<void()> operation) {
    GameObject& sheet = *panel.Find("Sheet");
    Button& b = AddButton(sheet, name, caption, SheetSlot(slot, false), label, std::move(operation));
    InPortrait(b.gameObject(), SheetSlot(slot, true));
    return b;
}

Text& AddRewardLine(GameObject& panel, int slot, const std::string& name, const std::string& caption) {
    GameObject& sheet = *panel.Find("Sheet");
    // Landscape has room for two, slot 0 on the left and any other on the right, so a third would
    // cover the second. Portrait stacks them 180 apart, at -330 and then -510.
    Box landscape{{0.5f, 1}, {(slot == 0 ? -1.f : 1.f) * 220, -330}, {400, 160}};
    Box portrait{{0.5f, 1}, {0, -330 - static_cast<float>(slot) * 180}, {720, 160}};
    Image& box = AddImage(sheet, name, landscape, Palette::Bar, "panel");
    InPortrait(box.gameObject(), portrait);
    box.raycastTarget = false;
    AddText(box.gameObject(), "Caption", caption, {{0.5f, 1}, {0, -8}, {380, 50}}, 36, Palette::Gold);
    return AddText(box.gameObject(), "Value", "", {{0.5f, 0}, {0, 10}, {380, 90}}, 64, Palette::Light);
}

Text& AddSheetLine(GameObject& panel, const std::string& name, const std::string& text, float y) {
    GameObject& sheet = *panel.Find("Sheet");
    // y is the distance down from the sheet's top, given as a positive number; at 180 the line
    // ends at 260, above the reward boxes at 330.
    Text& line = AddText(sheet, name, text, {{0.5f, 1}, {0, -y}, {1300, 80}}, 48, Palette::Ink);
    InPortrait(line.gameObject(), Box{{0.5f, 1}, {0, -y}, {960, 80}});
    return line;
}

}  // namespace Expedition
