// scenes/WorldMap.cpp — the country around the castle: thirteen villages on the plain, harder the
// further from the castle (south) they lie, and the dungeon's mouth in the northern hills.
#include "campaign/WorldMap.h"

#include <cmath>
#include <string>
#include <vector>

#include "campaign/CampaignCamera.h"
#include "campaign/DungeonScript.h"
#include "campaign/VillageScript.h"
#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleScreens.h"
#include "scenes/Common.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

using namespace BattleScreens;

namespace {
namespace worldmap {

// Each village's id (its name's number), difficulty and defenders. The first raids are won by the
// strength a raid starts with (100: one squad of peasants, and whatever the hero adds); each row asks
// for about one more squad than the one before, and the last ones for the dearer kinds research sells.
struct VillageRow {
    int villageId;
    int invasionDifficulty;
    int defensiveForce;
    Vec3 position;
};
constexpr VillageRow kVillages[13] = {
    {1, 1, 3, {-18, 0, 4}},    {2, 1, 5, {-6, 0, 6}},    {3, 2, 5, {6, 0, 4}},    {4, 2, 7, {18, 0, 6}},
    {5, 3, 7, {-20, 0, 16}},   {6, 3, 9, {-8, 0, 18}},   {7, 4, 9, {4, 0, 16}},   {8, 4, 11, {16, 0, 18}},
    {9, 5, 11, {-16, 0, 28}},  {10, 5, 13, {-4, 0, 30}}, {11, 6, 14, {8, 0, 28}}, {12, 7, 16, {20, 0, 30}},
    {13, 8, 18, {-22, 0, 40}},
};
// The dungeon: as hard as the sixth village's draw, with as many defenders as the twelfth.
constexpr int kDungeonDifficulty = 6;
constexpr int kDungeonDefenders = 16;
constexpr Vec3 kDungeonPosition{10, 0, 42};
constexpr Vec3 kCastlePosition{0, 0, -8};

constexpr Vec3 kCamera{0, 52, -18}, kCameraPortrait{0, 96, -30};
constexpr float kCameraPitch = 62;

namespace MapColors {
constexpr Color Plain{0.45f, 0.58f, 0.3f, 1}, Roof{0.62f, 0.3f, 0.2f, 1}, Wall{0.86f, 0.8f, 0.66f, 1},
    Rock{0.34f, 0.32f, 0.3f, 1}, Mouth{0.08f, 0.07f, 0.07f, 1}, Stone{0.6f, 0.58f, 0.55f, 1},
    Blue{0.2f, 0.45f, 0.95f, 1}, Red{0.85f, 0.2f, 0.15f, 1}, Timber{0.42f, 0.28f, 0.16f, 1},
    Earth{0.5f, 0.42f, 0.3f, 1}, Gold{0.98f, 0.8f, 0.25f, 1}, Glow{1.0f, 0.85f, 0.3f, 0.35f},
    Thatch{0.78f, 0.66f, 0.36f, 1};
}  // namespace MapColors

// An open village: its cottages behind a ring of stakes, the enemy's red banner over them and a thin red
// ring round its ground. A taken one: the stakes gone, a blue ring and the castle's blue banner.
Parts OpenVillageParts() {
    using namespace MapColors;
    Parts p{P(Shape::Cylinder, {0, 0.04f, 0}, {6.4f, 0.08f, 6.4f}, Red),
            P(Shape::Cylinder, {0, 0.06f, 0}, {5.6f, 0.08f, 5.6f}, Earth)};
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.4488f;
        p.push_back(P(Shape::Cone, {std::cos(a) * 2.9f, 0.5f, std::sin(a) * 2.9f}, {0.3f, 1, 0.3f}, Timber));
    }
    p.push_back(P(Shape::Cylinder, {0.2f, 2.2f, 1.6f}, {0.12f, 4.4f, 0.12f}, Timber));
    p.push_back(P(Shape::Box, {0.95f, 3.9f, 1.6f}, {1.5f, 1, 0.06f}, Red));
    return p;
}
Parts TakenVillageParts() {
    using namespace MapColors;
    return {P(Shape::Cylinder, {0, 0.04f, 0}, {6.4f, 0.08f, 6.4f}, Blue),
            P(Shape::Cylinder, {0, 0.06f, 0}, {5.6f, 0.08f, 5.6f}, Plain),
            P(Shape::Cylinder, {0.2f, 2.2f, 1.6f}, {0.12f, 4.4f, 0.12f}, Timber),
            P(Shape::Box, {0.95f, 3.9f, 1.6f}, {1.5f, 1, 0.06f}, Blue)};
}

// Marks the next village to raid, the first open one in the order of their difficulty: a golden band
// round its red ring and a golden glow round that which swells and fades. Hidden once all are taken.
class NextRaid : public Component {
public:
    std::vector<Ref<VillageScript>> villages;
    Ref<GameObject> ring, band;
    void LateUpdate() override {
        VillageScript* next = nullptr;
        for (const Ref<VillageScript>& v : villages)
            if (VillageScript* village = v.get(); village && !village->conquered) {
                next = village;
                break;
            }
        for (Ref<GameObject>* part : {&ring, &band})
            if (GameObject* o = part->get()) o->SetActive(next != nullptr);
        if (!next) return;
        gameObject().localPosition = next->gameObject().position();
        const float beat = static_cast<float>(std::fmod(Time::unscaledTime(), 1.6) / 1.6);
        if (GameObject* o = ring.get()) {
            o->localScale = Vec3{1, 1, 1} * (0.85f + 0.3f * beat);
            if (Look* look = o->Get<Look>(); look && !look->parts.empty())
                look->parts[0].color.a = MapColors::Glow.a * (1.3f - beat);
        }
    }
};

// A finger dragged across the plain pulls it along (the campaign map's drag), up to 12 m either side and
// from 6 m south to 12 m north of the camera's place: the outer villages (x -22, 20) and the dungeon's
// mouth (z 42) come well inside an upright screen, and the plain still fills it.
constexpr float kPanX = 12, kPanSouth = 6, kPanNorth = 12;

// The camera's place for the screen's orientation, with the drag's limits around it; the drag keeps its
// position until the screen turns.
class MapCamera : public Component {
public:
    Ref<CampaignCamera> drag;
    void LateUpdate() override {
        const bool portrait = PortraitScreen();
        if (placed_ && portrait == portrait_) return;
        placed_ = true, portrait_ = portrait;
        const Vec3 at = portrait ? kCameraPortrait : kCamera;
        gameObject().localPosition = at;
        gameObject().localRotation = Quat::Euler(kCameraPitch, 0, 0);
        if (CampaignCamera* d = drag.get()) {
            d->minX = at.x - kPanX, d->maxX = at.x + kPanX;
            d->minY = d->maxY = at.y;
            d->minZ = at.z - kPanSouth, d->maxZ = at.z + kPanNorth;
        }
    }

private:
    bool placed_ = false, portrait_ = false;
};

GameObject& Marker(Scene& scene, const std::string& name, Vec3 at, float size) {
    GameObject& o = scene.Create(name);
    o.localPosition = at;
    auto& area = o.Add<BoxCollider>();
    area.tapArea = true;
    area.size = {size, 4, size};
    area.center = {0, 2, 0};
    return o;
}

// Three lines of figures on a raid panel's sheet: defenders, strength, cost.
void FigureLines(GameObject& sheet, Ref<Text>& defenders, Ref<Text>& strength, Ref<Text>& cost) {
    Ref<Text>* lines[3] = {&defenders, &strength, &cost};
    for (int i = 0; i < 3; ++i) {
        Box landscape{{0.5f, 1}, {0, -190 - static_cast<float>(i) * 90}, {1100, 80}};
        Box portrait{{0.5f, 1}, {0, -190 - static_cast<float>(i) * 100}, {940, 80}};
        *lines[i] =
            Ref<Text>(InPortrait(AddText(sheet, "Figure" + std::to_string(i), "", landscape, 48), portrait));
    }
}

// Fewer, more and go: the controls of a raid panel.
template <class T>
void RaidControls(GameObject& sheet, Ref<T> target, const char* cls, const char* go, const char* goCaption,
                  void (T::*start)()) {
    Button& less = AddButton(sheet, "Less", "-50", {{0.5f, 0}, {-420, 70}, {260, kFingertip}},
                             Ui::Label(cls, "SubstranctStrenght"), Call(target, &T::SubstranctStrenght));
    InPortrait(less.gameObject(), {{0.5f, 0}, {-200, 260}, {340, kFingertip}});
    Button& more = AddButton(sheet, "More", "+50", {{0.5f, 0}, {-120, 70}, {260, kFingertip}},
                             Ui::Label(cls, "AddStrenght"), Call(target, &T::AddStrenght));
    InPortrait(more.gameObject(), {{0.5f, 0}, {200, 260}, {340, kFingertip}});
    Button& raid = AddButton(sheet, "Raid", goCaption, {{0.5f, 0}, {280, 70}, {420, kFingertip}},
                             Ui::Label(cls, go), Call(target, start));
    InPortrait(raid.gameObject(), {{0.5f, 0}, {0, 80}, {720, kFingertip}});
    raid.gameObject().Get<Image>()->color = Palette::Danger;
}

void Build(Scene& scene) {
    AddSoundManager(scene);
    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 400;
    auto& place = camera.Add<MapCamera>();
    place.drag = Ref<CampaignCamera>(camera.Add<CampaignCamera>());
    place.LateUpdate();

    GameObject& world = scene.Create("World");
    AddScenery(world, "Plain", {0, -0.05f, 18}, {P(Shape::Box, {}, {220, 0.1f, 160}, MapColors::Plain)});
    AddScenery(world, "PlainPatches", {}, LayeredGroundPatches(MapColors::Plain, {0, 0, 20}, {80, 70}, 30, 13));
    AddScenery(world, "Castle", kCastlePosition,
               [] {
                   // The castle: its curtain wall with battlements, a tower at each end under a blue roof,
                   // the keep rising behind the gate and the castle's banner on it.
                   Parts p{P(Shape::Box, {0, 2, 0}, {12, 4, 6}, MapColors::Stone),
                           P(Shape::Box, {0, 1.3f, 3.05f}, {2, 2.6f, 0.2f}, MapColors::Timber),
                           P(Shape::Box, {0, 4.5f, -0.5f}, {5, 5, 4}, MapColors::Stone),
                           P(Shape::Cylinder, {0, 8, -0.5f}, {0.15f, 2.4f, 0.15f}, MapColors::Timber),
                           P(Shape::Box, {0.7f, 8.7f, -0.5f}, {1.3f, 0.8f, 0.06f}, MapColors::Blue)};
                   for (float x : {-6.f, 6.f}) {
                       p.push_back(P(Shape::Cylinder, {x, 3, 0}, {2.4f, 6, 2.4f}, MapColors::Stone));
                       p.push_back(P(Shape::Cone, {x, 7, 0}, {2.8f, 2, 2.8f}, MapColors::Blue));
                   }
                   for (float x = -4.5f; x <= 4.6f; x += 1.5f)
                       p.push_back(P(Shape::Box, {x, 4.3f, 2.7f}, {0.7f, 0.6f, 0.5f}, MapColors::Stone));
                   return p;
               }());

    GameObject& managerObject = scene.Create("WorldMap");
    managerObject.Add<AudioSource>();
    WorldMap& map = managerObject.Add<WorldMap>();
    map.buttonAudio = Cues::Click;
    Ref<WorldMap> m(map);

    GameObject& canvas = AddCanvas(scene, "WorldMapCanvas");
    GameObject& labels = AddGroup(canvas, "Labels");
    GameObject& overlay = AddGroup(canvas, "Overlay");
    Text& silver = AddCounter(overlay, "Silver", "Silver", {{0, 1}, {24, -24}, {300, 140}},
                              {{0, 1}, {24, -24}, {300, 140}});
    map.silverText = Ref<Text>(LeadWithIcon(silver, Keys::Silver));
    InPortrait(AddButton(overlay, "ToCastle", "Castle", {{1, 0}, {-24, 24}, {300, kFingertip}},
                         "WorldMap.ToCastle", Call(m, &WorldMap::ToCastle)),
               {{1, 0}, {-24, 24}, {300, kFingertip}});
    InPortrait(AddButton(overlay, "MainMenu", "Main menu", {{1, 1}, {-24, -24}, {320, kFingertip}},
                         "WorldMap.MainMenu", Call(m, &WorldMap::MainMenu)),
               {{1, 1}, {-24, -24}, {320, kFingertip}});
    InPortrait(AddText(overlay, "Hint", "Tap a village to raid it with your hero",
                       {{0.5f, 0}, {0, 40}, {1000, 60}}, 40, Palette::Light),
               {{0.5f, 0}, {0, 200}, {1000, 110}});
    GameObject& panels = AddCanvas(scene, "WorldMapPanels", 10);

    GameObject& nextObject = scene.Create("NextRaid");
    NextRaid& next = nextObject.Add<NextRaid>();
    next.ring = Ref<GameObject>(AddScenery(
        nextObject, "Ring", {}, {P(Shape::Cylinder, {0, 0.11f, 0}, {9, 0.04f, 9}, MapColors::Glow)}));
    next.band = Ref<GameObject>(AddScenery(
        nextObject, "Band", {}, {P(Shape::Cylinder, {0, 0.03f, 0}, {7.4f, 0.06f, 7.4f}, MapColors::Gold)}));

    for (const VillageRow& row : kVillages) {
        std::string name = "Village" + std::to_string(row.villageId);
        GameObject& marker = Marker(scene, name, row.position, 6);
        const Color roof = row.villageId % 2 ? MapColors::Roof : MapColors::Thatch;
        AddScenery(marker, "Houses", {},
                   {P(Shape::Box, {-1.1f, 0.8f, -0.3f}, {1.8f, 1.6f, 1.8f}, MapColors::Wall),
                    P(Shape::Cone, {-1.1f, 2.1f, -0.3f}, {2.2f, 1.2f, 2.2f}, roof),
                    P(Shape::Box, {1.2f, 0.7f, -0.6f}, {1.6f, 1.4f, 1.6f}, MapColors::Wall),
                    P(Shape::Cone, {1.2f, 1.8f, -0.6f}, {2, 1, 2}, roof),
                    P(Shape::Box, {-0.9f, 0.6f, 1.5f}, {1.4f, 1.2f, 1.2f}, MapColors::Wall),
                    P(Shape::Cone, {-0.9f, 1.6f, 1.5f}, {1.7f, 0.9f, 1.6f}, roof)});
        GameObject& blue = AddScenery(marker, "BlueBorder", {}, TakenVillageParts());
        GameObject& red = AddScenery(marker, "RedBorder", {}, OpenVillageParts());
        auto& village = marker.Add<VillageScript>();
        village.villageId = row.villageId;
        village.invasionDifficulty = row.invasionDifficulty;
        village.defensiveForce = row.defensiveForce;
        village.blueBorder = Ref<GameObject>(blue);
        village.redBorder = Ref<GameObject>(red);
        village.Canvas = Ref<GameObject>(overlay);
        village.worldMapScript = m;
        Ref<VillageScript> v(village);
        next.villages.push_back(v);

        Text& label = AddText(labels, "NameOf" + name, std::to_string(row.villageId),
                              {{0, 0}, {0, 0}, {90, 56}}, 44, Palette::Light);
        label.bold = true;
        label.gameObject().Add<WorldAnchoredLabel>().worldPoint = row.position + Vec3{0, 4.5f, 0};

        std::string title = "Village " + std::to_string(row.villageId);
        GameObject& open = AddPanel(panels, name + "Panel", title);
        AddCloseButton(open, "VillageScript.CloseVillagePanel", Call(v, &VillageScript::CloseVillagePanel));
        GameObject& sheet = SheetOf(open);
        FigureLines(sheet, village.defensiveForceText, village.invadingForceStrenghtText,
                    village.invasionCostText);
        RaidControls(sheet, v, "VillageScript", "StartConquer", "Raid!", &VillageScript::StartConquer);
        open.SetActive(false);
        village.unconqueredVillagePanel = Ref<GameObject>(open);

        // A conquered village can be raided again for another hero item, from the same strength.
        GameObject& ours = AddPanel(panels, name + "ConqueredPanel", title + " - conquered");
        AddCloseButton(ours, "VillageScript.CloseVillagePanel", Call(v, &VillageScript::CloseVillagePanel));
        GameObject& oursSheet = SheetOf(ours);
        InPortrait(AddText(oursSheet, "Note",
                           "Your banner flies here. Raid it again and your hero may find another item.",
                           {{0.5f, 1}, {0, -200}, {1200, 160}}, 44),
                   {{0.5f, 1}, {0, -200}, {940, 300}});
        Button& again = AddButton(oursSheet, "RaidAgain", "Raid again (100 silver)",
                                  {{0.5f, 0}, {0, 70}, {620, kFingertip}}, "VillageScript.StartConquer",
                                  Call(v, &VillageScript::StartConquer));
        InPortrait(again.gameObject(), {{0.5f, 0}, {0, 80}, {720, kFingertip}});
        ours.SetActive(false);
        village.conqueredVillagePanel = Ref<GameObject>(ours);
    }

    GameObject& mouth = Marker(scene, "Dungeon", kDungeonPosition, 8);
    AddScenery(mouth, "Hill", {},
               {P(Shape::Sphere, {0, 1.5f, 0}, {9, 5, 7}, MapColors::Rock),
                P(Shape::Sphere, {0, 1, -2.8f}, {3, 2.4f, 1.2f}, MapColors::Mouth)});
    auto& dungeon = mouth.Add<DungeonScript>();
    dungeon.invasionDifficulty = kDungeonDifficulty;
    dungeon.defensiveForce = kDungeonDefenders;
    dungeon.Canvas = Ref<GameObject>(overlay);
    dungeon.worldMapScript = m;
    Ref<DungeonScript> dr(dungeon);
    Text& name = AddText(labels, "DungeonName", "", {{0, 0}, {0, 0}, {420, 56}}, 40, Palette::Light);
    name.bold = true;
    name.gameObject().Add<WorldAnchoredLabel>().worldPoint = kDungeonPosition + Vec3{0, 6, 0};
    dungeon.dungeonNameText = Ref<Text>(name);
    GameObject& dungeonPanel = AddPanel(panels, "DungeonPanel", "The dungeon");
    AddCloseButton(dungeonPanel, "DungeonScript.CloseDungeonPanel",
                   Call(dr, &DungeonScript::CloseDungeonPanel));
    GameObject& dungeonSheet = SheetOf(dungeonPanel);
    FigureLines(dungeonSheet, dungeon.defensiveForceText, dungeon.invadingForceStrenghtText,
                dungeon.invasionCostText);
    RaidControls(dungeonSheet, dr, "DungeonScript", "StartDungeon", "Enter!", &DungeonScript::StartDungeon);
    dungeonPanel.SetActive(false);
    dungeon.DungeonPanel = Ref<GameObject>(dungeonPanel);
}

}  // namespace worldmap
}  // namespace

void BuildWorldMapScene(Scene& scene) { worldmap::Build(scene); }
