/*
 * Builds the pieces battle scenes have in common: the ground, camera and spawn points in the
 * world, and the deployment bar, counters, speed controls and sheets on the screen. The builders
 * create objects under a scene or parent, wire them up and return what the caller still has to
 * fill or show. A Place carries a landscape and a portrait box: the object is created with the
 * first, then InPortrait gives it the second. Order matters where one builder takes another's
 * result, so the spawner comes before the deck and the deployment bar, and AddCamera before
 * AddFieldPan. Small components do the per-frame work of showing prices, flashing the gate's box
 * and placing the camera.
 */
#include "scenes/BattleScreens.h"

#include <algorithm>
#include <cmath>

#include "battle/AllySpawner.h"
#include "battle/GameSpeed.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "military/DragCamera.h"
#include "military/FightCamera.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Nav.h"
#include "platform/Time.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"
#include "scenes/RewardFlight.h"
#include "services/SoundManager.h"

// The cost is a pointer to a spawner's field and is read anew each frame, so a price changed by
// the deck shows without anyone telling this text. Until both references resolve, the text is left
// as it was.
void DeployPrice::LateUpdate() {
    AllySpawner* spawner = ally.get();
    Text* t = text.get();
    if (!spawner || !t) return;
    float price = spawner->*cost;
    // A kind with nothing equipped costs more than a battle ever holds: no price, just the dark control.
    t->text = price >= 99999 ? "-" : Ui::FormatFloat(price);
}

// Compares the gate's health share with kBelow and drives both the one-time sound and the
// repeating flash from the answer.
void GateAlarm::LateUpdate() {
    // -1 stands for no health source and keeps the alarm off, while a share of exactly 0 still
    // counts as low.
    const float share = health ? health() : -1;
    const bool low = share >= 0 && share < kBelow;
    // low_ holds the previous frame's answer, so the sound plays on the drop below kBelow and not
    // on the frames after it. Health must climb back to the threshold before it can sound again.
    if (low && !low_)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayStartFightAudio();
    // Stored before the image check: a missing box would otherwise leave low_ unset and start the
    // sound every frame.
    low_ = low;
    Image* image = box.get();
    if (!image) return;
    if (!low) {
        // Puts back the resting colour, as the alarm may end in the middle of a flash.
        image->color = calm;
        return;
    }
    // Half of each beat red, fading in and out, on real time so a slowed fight still flashes.
    const double beat = Time::unscaledTime() * kFlashesPerSecond;
    // Turns the beat into a smooth 0 to 1 and back: beat 0 gives 0, beat 0.5 gives 1, beat 1 gives
    // 0 again.
    const float t = 0.5f - 0.5f * static_cast<float>(std::cos(beat * 2 * Mathf::PI));
    const Color& red = Palette::Danger;
    // The colour channels blend towards red by t, but alpha takes the larger value, so the box
    // never gets fainter than at rest. With a calm alpha of 0.5 and a red alpha of 1, t = 0.25
    // keeps 0.5 and t = 1 gives 1.
    image->color = {calm.r + (red.r - calm.r) * t, calm.g + (red.g - calm.g) * t,
                    calm.b + (red.b - calm.b) * t, std::max(calm.a, red.a * t)};
}

namespace BattleScreens {
namespace {

// Places the camera for the screen's orientation before each picture.
class OrientedCamera : public Component {
public:
    CameraPlace landscape{}, portrait{};
    // When set, x belongs to whatever else moves the camera; height, depth and pitch still come
    // from the place.
    bool keepX = false;
    float minX = -Mathf::Infinity, maxX = Mathf::Infinity;  // where a kept x may go
    void LateUpdate() override {
        const CameraPlace& place = PortraitScreen() ? portrait : landscape;
        Vec3 at = place.position;
        // Reads x back from the object itself, so a pan made since the last frame survives, held
        // within the limits. minX must not exceed maxX, or the clamp is undefined.
        if (keepX) at.x = std::clamp(gameObject().localPosition.x, minX, maxX);
        gameObject().localPosition = at;
        gameObject().localRotation = Quat::Euler(place.pitch, 0, 0);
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

// The expeditions' speed controls: top right left of the pause control, upright under the top row.
Place ExpeditionSpeedPlace(int i) {
    // Steps right by 160 for each control: -504, -344 and -184 from the right edge.
    float x = -504 + static_cast<float>(i) * 160;
    return {{{1, 1}, {x, -24}, {kFingertip, kFingertip}}, {{1, 1}, {x, -190}, {kFingertip, kFingertip}}};
}

}  // namespace

// Adds only the portrait box; the object must already have been created with the landscape one, as
// the three helpers below do.
GameObject& Placed(GameObject& object, const Place& place) { return InPortrait(object, place.portrait); }
Text& PlacedText(GameObject& parent, const std::string& name, const std::string& text, const Place& place,
                 float fontSize, Color color, TextAlign align) {
    Text& t = AddText(parent, name, text, place.landscape, fontSize, color, align);
    Placed(t.gameObject(), place);
    return t;
}
Image& PlacedImage(GameObject& parent, const std::string& name, const Place& place, Color color,
                   const std::string& sprite) {
    Image& image = AddImage(parent, name, place.landscape, color, sprite);
    Placed(image.gameObject(), place);
    return image;
}
Button& PlacedButton(GameObject& parent, const std::string& name, const std::string& caption,
                     const Place& place, const std::string& label, std::function<void()> operation) {
    Button& button = AddButton(parent, name, caption, place.landscape, label, std::move(operation));
    Placed(button.gameObject(), place);
    return button;
}

// The walkable surface is exactly the given size, while the drawn ground reaches 40 further in
// both directions: a 100 by 60 field is drawn 140 by 100. Changing the margin does not change
// where soldiers can walk.
GameObject& AddField(Scene& scene, Vec3 centre, Vec2 size, Color color) {
    GameObject& field = scene.Create("Field");
    field.localPosition = centre;
    field.Add<NavSurface>().size = size;
    AddLook(field, {P(Shape::Box, {0, -0.05f, 0}, {size.x + 40, 0.1f, size.y + 40}, color)});
    return field;
}

// The points are local to the parent and turned half round about the vertical axis. The returned
// references keep the order of the array, so index i is points[i].
std::vector<Ref<GameObject>> AddEnemySpawnPoints(GameObject& parent, const Vec3 (&points)[3]) {
    std::vector<Ref<GameObject>> refs;
    for (size_t i = 0; i < 3; ++i) {
        GameObject& point = parent.CreateChild(std::string("EnemySpawnPoint").append(std::to_string(i)));
        point.localPosition = points[i];
        point.localRotation = Quat::Euler(0, 180, 0);
        refs.push_back(Ref<GameObject>(point));
    }
    return refs;
}

GameObject& AddCamera(Scene& scene, CameraPlace landscape, CameraPlace portrait, bool keepX) {
    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 400;
    // Set before LateUpdate runs below, because with keepX that call takes x from the object and
    // would otherwise not see the landscape place's x.
    camera.localPosition = landscape.position;
    auto& place = camera.Add<OrientedCamera>();
    place.landscape = landscape, place.portrait = portrait, place.keepX = keepX;
    // Run once by hand so position and pitch are right from the moment the camera is returned, not
    // only after the first frame.
    place.LateUpdate();
    return camera;
}

// Lets a camera made by AddCamera be moved sideways. Without keepX the oriented placement would
// write the place's own x back every frame and undo the pan.
void AddFieldPan(GameObject& camera, float minX, float maxX, bool drag) {
    if (auto* place = camera.Get<OrientedCamera>()) {
        place->keepX = true;
        place->minX = minX, place->maxX = maxX;
    }
    auto& keys = camera.Add<FightCamera>();
    keys.minX = minX, keys.maxX = maxX;
    // The drag component gets no limits here; the clamp in OrientedCamera is what holds its x to
    // the same range as the keys.
    if (drag) camera.Add<DragCamera>().cam = camera.Get<Camera>();
}

// The spawn points are children of the spawner's object, and their index in spawns is their index
// in friendlySpawnPoint.
AllySpawner& AddAllySpawner(Scene& scene, const Vec3 (&spawns)[3], const BattleCommon::Effects& effects) {
    GameObject& allyObject = scene.Create("AllySpawner");
    allyObject.Add<AudioSource>();
    auto& ally = allyObject.Add<AllySpawner>();
    BattleCommon::FillDeployment(ally, effects);
    for (size_t i = 0; i < 3; ++i) {
        GameObject& point = allyObject.CreateChild("FriendlySpawnPoint" + std::to_string(i));
        point.localPosition = spawns[i];
        ally.friendlySpawnPoint[i] = Ref<GameObject>(point);
    }
    ally.spawn = "spawnAudio";
    return ally;
}

// Makes its own effects; a scene that already holds a set calls AddAllySpawner directly, and then
// has to add a rally point itself.
AllySpawner& AddDeployment(Scene& scene, const Vec3 (&spawns)[3], Vec3 rallyPoint) {
    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = rallyPoint;
    return AddAllySpawner(scene, spawns, BattleCommon::MakeEffects());
}

// The spawner is linked before DeckAtStart is added, so the deck check at scene start has
// somewhere to put its prices.
DeckSelector& AddDeck(Scene& scene, AllySpawner& ally) {
    auto& deck = scene.Create("DeckSelector").Add<DeckSelector>();
    deck.allySpawner = Ref<AllySpawner>(ally);
    deck.gameObject().Add<DeckAtStart>().deck = Ref<DeckSelector>(deck);
    return deck;
}

void AddDeployBar(GameObject& panel, AllySpawner& ally) {
    // Member pointers let one loop wire five kinds whose method, button and cost are separate
    // fields of the spawner.
    struct Deploy {
        const char* name;
        const char* caption;
        void (AllySpawner::*spawn)();
        Ref<Button> AllySpawner::*button;
        float AllySpawner::*cost;
        const char* kind;  // its icon
    };
    // The order here is the order on screen from left to right. The name serves both as the
    // object's name and as the method part of the button's label.
    static const Deploy deploys[5] = {
        {"SpawnInfantry", "Infantry", &AllySpawner::SpawnInfantry, &AllySpawner::infatryButton,
         &AllySpawner::infantryCost, UnitKinds::Infantry},
        {"SpawnSpearman", "Spearmen", &AllySpawner::SpawnSpearman, &AllySpawner::spearmanButton,
         &AllySpawner::spearmanCost, UnitKinds::Spearman},
        {"SpawnArcher", "Archers", &AllySpawner::SpawnArcher, &AllySpawner::archerButton,
         &AllySpawner::archerCost, UnitKinds::Archer},
        {"SpawnMage", "Mages", &AllySpawner::SpawnMage, &AllySpawner::mageButton, &AllySpawner::mageCost,
         UnitKinds::Mage},
        {"SpawnCavalery", "Cavalry", &AllySpawner::SpawnCavalery, &AllySpawner::cavalryButton,
         &AllySpawner::cavalryCost, UnitKinds::Cavalry},
    };
    Ref<AllySpawner> allyRef(ally);
    for (int i = 0; i < 5; ++i) {
        const Deploy& d = deploys[i];
        // Centres the row on the middle card: x runs -500, -250, 0, 250, 500, and a width of 234
        // leaves gaps of 16. The portrait row steps by 208 with cards 198 wide, leaving 10.
        Box landscape{{0.5f, 0}, {static_cast<float>(i - 2) * 250, 24}, {234, 170}};
        Box portrait{{0.5f, 0}, {static_cast<float>(i - 2) * 208, 24}, {198, 190}};
        Button& b = AddButton(panel, d.name, d.caption, landscape, Ui::Label("AllySpawner", d.name),
                              Call(allyRef, d.spawn));
        InPortrait(b.gameObject(), portrait);
        // Keeps the caption at the top of the card, clear of the price and the icon placed from
        // its bottom edge.
        b.gameObject().Get<Text>()->alignment = TextAlign::UpperCenter;
        auto& price = b.gameObject().Add<DeployPrice>();
        price.ally = allyRef;
        price.cost = d.cost;
        price.text = Ref<Text>(
            AddText(b.gameObject(), "Price", "", {{0.5f, 0}, {0, 14}, {200, 60}}, 44, Palette::Gold));
        AddIcon(b.gameObject(), "Figure", d.kind, {{0.5f, 0}, {0, 76}, {56, 56}});
        // Hands the button to the spawner's own field for this kind.
        ally.*d.button = Ref<Button>(b);
        // Cards start greyed, and nothing in this function enables them.
        b.interactable = false;
        // What a press on the greyed card says: nothing of this kind in the deck, the fight not begun,
        // or the pool short of its price.
        b.refusalReason = [allyRef, cost = d.cost]() -> std::string {
            // The order of the checks decides the answer. An unequipped kind's cost of 99999 would
            // also fail the command check, so the deck is tested first. With a price of 30, a pool
            // of 20 gives "Not enough command", while a pool of exactly 30 gives no reason.
            const AllySpawner* spawner = allyRef.get();
            if (!spawner) return {};
            if (spawner->*cost >= 99999) return "None in the deck";
            if (!spawner->itsActive) return "The fight has not begun";
            if (spawner->commandPoints < spawner->*cost) return "Not enough command";
            return {};
        };
    }
}

// Index i ties together the caption, the setter, the place and the slot in speedButton, so all
// four lists must keep the same order.
void AddSpeedControls(GameObject& parent, GameSpeed& speed, const std::array<Place, 3>& places) {
    static const char* const kCaptions[3] = {"1x", "2x", "3x"};
    void (GameSpeed::*setters[3])() = {&GameSpeed::SetSpeed1, &GameSpeed::SetSpeed2, &GameSpeed::SetSpeed3};
    Ref<GameSpeed> speedRef(speed);
    for (size_t i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        Button& b = PlacedButton(parent, std::string("Speed").append(n), kCaptions[i], places[i],
                                 Ui::Label("GameSpeed", std::string("SetSpeed").append(n)),
                                 Call(speedRef, setters[i]));
        speed.speedButton[i] = Ref<Button>(b);
    }
}

// Returns the group hidden; the caller has to activate it.
GameObject& AddSpeedPanel(GameObject& panel, GameSpeed& speed) {
    GameObject& group = AddGroup(panel, "SpeedPanel");
    AddSpeedControls(group, speed,
                     {ExpeditionSpeedPlace(0), ExpeditionSpeedPlace(1), ExpeditionSpeedPlace(2)});
    group.SetActive(false);  // shown when the fight starts
    return group;
}

Text& AddCounter(GameObject& panel, const std::string& name, const std::string& caption, const Box& landscape,
                 const Box& portrait) {
    Image& box = AddImage(panel, name, landscape, Palette::Bar, "panel");
    InPortrait(box.gameObject(), portrait);
    // The box only shows a number, so it must not catch presses meant for what lies behind it.
    box.raycastTarget = false;
    AddText(box.gameObject(), "Caption", caption, {{0.5f, 1}, {0, -6}, {landscape.size.x - 20, 44}}, 32,
            Palette::Gold);
    return AddText(box.gameObject(), "Value", "", {{0.5f, 0}, {0, 8}, {landscape.size.x - 20, 80}}, 60,
                   Palette::Light);
}

// Sits 16 above the deployment cards either way: they end at 24 + 170 = 194 in landscape and 24 +
// 190 = 214 in portrait. Taller cards need these offsets raised too.
Text& AddCommandPoints(GameObject& panel) {
    return AddCounter(panel, "CommandPoints", "Command", {{0, 0}, {24, 210}, {250, 150}},
                      {{0, 0}, {24, 230}, {300, 150}});
}

Text& AddTimeLeft(GameObject& panel) { return AddTimeLeft(panel, kTimeLeftPlace); }
Text& AddTimeLeft(GameObject& panel, const Place& place) {
    return AddCounter(panel, "Timer", "Time left", place.landscape, place.portrait);
}

// Has a single box and no portrait one, so the button keeps the same corner place in both
// orientations.
Button& AddPauseButton(GameObject& panel, const std::string& label, std::function<void()> operation) {
    return AddButton(panel, "PauseButton", "II", {{1, 1}, {-24, -24}, {kFingertip, kFingertip}}, label,
                     std::move(operation));
}

// The backing, the fill and the number share one bar box, so they stay aligned if it is changed.
// The fill and the number are returned for the caller to keep up to date; the prefix and value
// name only set the objects' names.
HealthBox AddHealthBox(GameObject& panel, const std::string& name, const std::string& caption,
                       const std::string& barPrefix, const std::string& valueName) {
    Image& box = AddImage(panel, name, {{0, 1}, {24, -24}, {440, 130}}, Palette::Bar, "panel");
    box.raycastTarget = false;
    AddText(box.gameObject(), "Caption", caption, {{0.5f, 1}, {0, -6}, {400, 44}}, 32, Palette::Gold);
    const Box bar{{0.5f, 0}, {0, 14}, {400, 56}};
    AddImage(box.gameObject(), barPrefix + "Back", bar, {0.1f, 0.08f, 0.06f, 1});
    Image& fill = AddImage(box.gameObject(), barPrefix + "Bar", bar, Palette::Danger);
    // Makes the bar fill along its width.
    fill.fillMethod = FillMethod::Horizontal;
    Text& value = AddText(box.gameObject(), valueName, "", bar, 44, Palette::Light);
    return {fill, value};
}

Image& AddBriefing(GameObject& panel, const std::string& text) {
    return AddBriefing(panel, text, kBriefingPlace);
}
// The text's 100 by 100 box is only a starting size: Stretch replaces it with the whole box less
// 20 on each side, so the portrait size needs no box of its own for the text.
Image& AddBriefing(GameObject& panel, const std::string& text, const Place& place) {
    Image& brief = AddImage(panel, "Briefing", place.landscape, Palette::Bar, "panel");
    InPortrait(brief.gameObject(), place.portrait);
    brief.raycastTarget = false;
    // The text fills the box but a margin, whichever way the phone is held.
    AddText(brief.gameObject(), "BriefingText", text, {{0.5f, 0.5f}, {0, 0}, {100, 100}}, 44, Palette::Light)
        .gameObject()
        .Get<UiRect>()
        ->Stretch(20, 20, 20, 20);
    return brief;
}

// Recolours and enlarges an ordinary button after it is made, so its placing and its press work as
// for the others.
Button& AddStartButton(GameObject& panel, const std::string& name, const std::string& caption,
                       const Place& place, const std::string& label, std::function<void()> operation) {
    Button& start = PlacedButton(panel, name, caption, place, label, std::move(operation));
    start.gameObject().Get<Image>()->color = Palette::Danger;
    start.gameObject().Get<Text>()->fontSize = 56;
    return start;
}

// Slots run from left to right in landscape, at x -460, 0 and 460, and from top to bottom in
// portrait, at heights 420, 240 and 60. Slot 0 is therefore first in either reading.
Place SheetSlot(int slot) {
    return {{{0.5f, 0}, {static_cast<float>(slot - 1) * 460, 60}, {420, kFingertip}},
            {{0.5f, 0}, {0, 60 + static_cast<float>(2 - slot) * 180}, {720, kFingertip}}};
}

Button& AddSheetButton(GameObject& panel, int slot, const std::string& name, const std::string& caption,
                       const std::string& label, std::function<void()> operation) {
    return PlacedButton(SheetOf(panel), name, caption, SheetSlot(slot), label, std::move(operation));
}

// Made for slots 0 and 1. In landscape slot 0 goes left and any other goes right, so a third line
// would cover the second; in portrait they stack at -330 and -510. The panel must have a child
// named "Sheet", since the result of Find is used unchecked.
Text& AddRewardLine(GameObject& panel, int slot, const std::string& name, const std::string& caption) {
    GameObject& sheet = *panel.Find("Sheet");
    Box landscape{{0.5f, 1}, {(slot == 0 ? -1.f : 1.f) * 220, -330}, {400, 160}};
    Box portrait{{0.5f, 1}, {0, -330 - static_cast<float>(slot) * 180}, {720, 160}};
    Image& box = AddImage(sheet, name, landscape, Palette::Bar, "panel");
    InPortrait(box.gameObject(), portrait);
    box.raycastTarget = false;
    Text& heading = AddText(box.gameObject(), "Caption", caption, {{0.5f, 1}, {0, -8}, {380, 50}}, 36, Palette::Gold);
    Text& value = AddText(box.gameObject(), "Value", "", {{0.5f, 0}, {0, 10}, {380, 90}}, 64, Palette::Light);
    // A caption that names no icon gives an empty string, and the line then stays plain text
    // without the flight.
    if (std::string icon = IconNamedIn(caption); !icon.empty()) {
        LeadWithIcon(heading, icon);
        FlyIntoWhenShown(value, icon);
    }
    return value;
}

// y is the distance down from the sheet's top edge, given as a positive number and negated here.
// The line narrows from 1300 to 960 in portrait, and the panel needs its "Sheet" child as above.
Text& AddSheetLine(GameObject& panel, const std::string& name, const std::string& text, float y) {
    GameObject& sheet = *panel.Find("Sheet");
    Text& line = AddText(sheet, name, text, {{0.5f, 1}, {0, -y}, {1300, 80}}, 48, Palette::Ink);
    InPortrait(line.gameObject(), Box{{0.5f, 1}, {0, -y}, {960, 80}});
    return line;
}

// ways[i] is put at places[i], so the two arrays must be in the same order. An empty note adds no
// line.
GameObject& AddPauseSheet(GameObject& canvas, const std::array<Way, 3>& ways,
                          const std::array<Place, 3>& places, const std::string& note) {
    GameObject& pause = AddPanel(canvas, "PausePanel", "Paused");
    if (!note.empty()) AddSheetLine(pause, "Note", note, 180);
    for (size_t i = 0; i < ways.size(); ++i)
        PlacedButton(SheetOf(pause), ways[i].name, ways[i].caption, places[i], ways[i].label,
                     ways[i].operation);
    // Hidden once it is complete; the caller shows the returned panel when the game is paused.
    pause.SetActive(false);
    return pause;
}

}  // namespace BattleScreens
