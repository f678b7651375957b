// scenes/Trailer.cpp — the trailer: a village at the edge of a meadow, its defenders drawing up in
// front of it, an enemy host coming over the rise, and the villagers fleeing in a cloud of dust. It has
// no controls and keeps nothing: it is opened by name (merlon --scene Trailer, or --record) and no
// other scene leads to it.
//
// Timetable (game seconds): the defenders appear at 0.5; at 4.5 the camera turns from them to the
// enemy host, which starts its march; at 8.0 it turns to the village; at 9.2 the villagers run, past
// the camera's right edge, where each one vanishes into the volume tagged "TutorialPeasantDeleter".
//
// Tags, for the driver's `objects`: the defenders "Player", the enemy host "Enemy", the villagers
// "Peasant". The camera is the trailer's own (`TrailerCamera`, 42° a second); the two standards and the
// dust face it (`LookAtCamera`).
#include <string>
#include <vector>

#include "battle/DestroyTimer.h"
#include "core/Vocabulary.h"
#include "military/LookAtCamera.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "trailer/TrailerCamera.h"
#include "trailer/TrailerEnemy.h"
#include "trailer/TrailerPeasant.h"
#include "trailer/TrailerSceneManager.h"

namespace TrailerScene {

constexpr const char* kPeasantTag = "Peasant";

// ---- placements ----------------------------------------------------------------------------------------

// The camera stands on a knoll behind the defenders' line, high enough to look down over their
// shoulders onto the meadow (about 20° down), so the ground fills the picture rather than the sky.
constexpr Vec3 kCameraAt{0, 9, -13};
// What it looks at, on the ground: the defenders' line first, then the host on the rise (a turn of
// about 30° to the left), then the village (about 60° back to the right).
constexpr Vec3 kDefendersView{0, 0, 10};
constexpr Vec3 kHostView{-15, 0, 27};
constexpr Vec3 kVillageView{14, 0, 12};
// The village's cottages, well, crops and villagers are laid out about (17, 0, 20) and drawn this much
// nearer the camera, so the last shot is close enough to see the villagers run.
constexpr Vec3 kVillageShift{-3, 0, -5};

// The defenders: two ranks of blue infantry across the road, facing the rise.
constexpr int kDefenderRanks = 2, kDefenderFiles = 7;
constexpr float kDefenderSpacing = 1.8f;
constexpr Vec3 kDefendersFront{0, 0, 7};

// The host: a block of red infantry on the rise, marching 21 m down toward the defenders. Slow enough
// (2.2 m/s) that the block keeps its shape for the whole shot of it.
constexpr int kHostRanks = 5, kHostFiles = 7;
constexpr float kHostSpacing = 1.9f;
constexpr Vec3 kHostCentre{-17, 0, 34};
constexpr Vec3 kHostMarch{8, 0, -20};  // where each soldier's destination lies from where it stands
constexpr float kHostSpeed = 2.2f;

// The villagers by their doors, and where they run: off to the camera's right, behind the defenders.
constexpr Vec3 kPeasantsAt[] = {{14, 0, 14}, {16.5f, 0, 12.5f}, {19, 0, 15}, {15, 0, 18},
                                {18, 0, 19}, {21, 0, 17},       {13, 0, 21}};
constexpr Vec3 kPeasantRally{46, 0, -8};
constexpr float kPeasantSpeed = 5;  // a run, twice a soldier's march
// The volume that takes them out lies past the right edge of the village shot, short of the rally point.
constexpr Vec3 kDeleterAt{38, 1, -3};
constexpr Vec3 kDeleterSize{4, 3, 30};

// A puff of dust lasts 0.7 s: with a new one every 0.25 s a runner trails three of them.
constexpr float kDustSeconds = 0.7f;

// ---- looks ------------------------------------------------------------------------------------------------

namespace TrailerColors {
constexpr Color Grass{0.44f, 0.62f, 0.3f, 1}, Rise{0.4f, 0.56f, 0.28f, 1}, Road{0.62f, 0.54f, 0.36f, 1},
    Plaster{0.92f, 0.86f, 0.74f, 1}, Timber{0.45f, 0.3f, 0.17f, 1}, Thatch{0.78f, 0.62f, 0.3f, 1},
    Roof{0.66f, 0.24f, 0.17f, 1}, Leaf{0.22f, 0.46f, 0.22f, 1}, DarkLeaf{0.16f, 0.36f, 0.18f, 1},
    Trunk{0.4f, 0.27f, 0.15f, 1}, Skin{0.92f, 0.75f, 0.6f, 1}, Straw{0.9f, 0.78f, 0.42f, 1},
    Player{0.2f, 0.38f, 0.85f, 1}, Enemy{0.78f, 0.18f, 0.14f, 1}, Iron{0.3f, 0.3f, 0.33f, 1},
    Dust{0.8f, 0.7f, 0.52f, 0.6f}, Banner{0.95f, 0.8f, 0.25f, 1}, EnemyBanner{0.15f, 0.1f, 0.1f, 1},
    FarHill{0.36f, 0.52f, 0.3f, 1}, Mountain{0.64f, 0.7f, 0.8f, 1}, Wheat{0.86f, 0.76f, 0.38f, 1},
    Cabbage{0.3f, 0.55f, 0.25f, 1};
// The villagers' smocks, so a fleeing crowd is not one colour.
constexpr Color Smocks[] = {
    {0.55f, 0.4f, 0.25f, 1}, {0.35f, 0.5f, 0.3f, 1}, {0.6f, 0.55f, 0.4f, 1}, {0.5f, 0.3f, 0.3f, 1}};
}  // namespace TrailerColors

LookPart Part(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
    return {shape, offset, size, color, rotation};
}

GameObject& Scenery(GameObject& parent, const std::string& name, Vec3 at, std::vector<LookPart> parts,
                    float yaw = 0) {
    GameObject& object = parent.CreateChild(name);
    object.localPosition = at;
    object.localRotation = Quat::Euler(0, yaw, 0);
    Look& look = object.Add<Look>();
    look.parts = std::move(parts);
    look.pose = Pose::Still;
    return object;
}

std::vector<LookPart> Cottage(Color roof) {
    return {Part(Shape::Box, {0, 1.3f, 0}, {4.5f, 2.6f, 3.6f}, TrailerColors::Plaster),
            Part(Shape::Box, {0, 1.3f, 0}, {4.6f, 0.25f, 3.7f}, TrailerColors::Timber),
            Part(Shape::Cone, {0, 3.5f, 0}, {5.6f, 1.9f, 4.6f}, roof),
            Part(Shape::Box, {0, 0.8f, -1.82f}, {0.9f, 1.6f, 0.1f}, TrailerColors::Timber),
            Part(Shape::Box, {1.4f, 1.6f, -1.82f}, {0.6f, 0.6f, 0.08f}, TrailerColors::Iron)};
}

std::vector<LookPart> Tree(float s) {
    return {Part(Shape::Cylinder, {0, 1.2f * s, 0}, {0.45f * s, 2.4f * s, 0.45f * s}, TrailerColors::Trunk),
            Part(Shape::Sphere, {0, 3.2f * s, 0}, {2.6f * s, 2.6f * s, 2.6f * s}, TrailerColors::Leaf),
            Part(Shape::Sphere, {0.5f * s, 4.1f * s, 0.3f * s}, {1.7f * s, 1.7f * s, 1.7f * s},
                 TrailerColors::DarkLeaf)};
}

// A walker on the meadow: its agent and the sphere that meets trigger volumes.
void AddWalker(GameObject& object, float radius, float speed) {
    auto& agent = object.Add<NavAgent>();
    agent.speed = speed;
    agent.radius = radius;
    agent.stoppingDistance = 0.2f;
    object.Add<SphereCollider>().radius = radius;
}

Look& PeasantLook(GameObject& object, Color smock) {
    Look& look = object.Add<Look>();
    look.parts = {Part(Shape::Capsule, {0, 0.75f, 0}, {0.7f, 1.4f, 0.7f}, smock),
                  Part(Shape::Sphere, {0, 1.65f, 0}, {0.5f, 0.5f, 0.5f}, TrailerColors::Skin),
                  Part(Shape::Cone, {0, 1.98f, 0}, {0.9f, 0.3f, 0.9f}, TrailerColors::Straw)};
    look.pose = Pose::Unit;
    return look;
}

// ---- the scene
// ---------------------------------------------------------------------------------------------

void BuildWorld(Scene& scene) {
    GameObject& ground = scene.Create("Meadow");
    ground.localPosition = {10, 0, 20};
    ground.Add<NavSurface>().size = {110, 90};
    Look& grass = ground.Add<Look>();
    grass.pose = Pose::Still;
    grass.parts = {Part(Shape::Box, {0, -0.05f, 0}, {300, 0.1f, 260}, TrailerColors::Grass)};

    GameObject& world = scene.Create("World");
    // The road from the rise down past the defenders, and the rise the host comes over.
    Scenery(world, "Road", {-7, 0.01f, 14},
            {Part(Shape::Box, {0, 0, 0}, {6, 0.02f, 80}, TrailerColors::Road)}, -22);
    Scenery(world, "Rise", {-22, -3, 70}, {Part(Shape::Sphere, {}, {90, 10, 40}, TrailerColors::Rise)});
    // The village: cottages with red and thatched roofs, a well, and orchards round it.
    const struct {
        Vec3 at;
        float yaw;
        bool thatch;
    } cottages[] = {{{16, 0, 22}, 10, false},
                    {{23, 0, 19}, -20, true},
                    {{11, 0, 26}, 25, true},
                    {{20, 0, 27}, 0, false},
                    {{27, 0, 25}, -35, false}};
    int n = 0;
    for (const auto& c : cottages)
        Scenery(world, "Cottage" + std::to_string(n++), c.at + kVillageShift,
                Cottage(c.thatch ? TrailerColors::Thatch : TrailerColors::Roof), c.yaw);
    Scenery(world, "Well", Vec3{17.5f, 0, 16.5f} + kVillageShift,
            {Part(Shape::Cylinder, {0, 0.45f, 0}, {1.4f, 0.9f, 1.4f}, TrailerColors::Plaster),
             Part(Shape::Cone, {0, 2.2f, 0}, {1.8f, 0.7f, 1.8f}, TrailerColors::Roof),
             Part(Shape::Cylinder, {-0.6f, 1.4f, 0}, {0.12f, 1.6f, 0.12f}, TrailerColors::Timber),
             Part(Shape::Cylinder, {0.6f, 1.4f, 0}, {0.12f, 1.6f, 0.12f}, TrailerColors::Timber)});
    // The horizon: wooded hills and far blue mountains, so the sky does not meet a bare meadow.
    const struct {
        Vec3 at;
        Vec3 size;
        Color color;
    } distance[] = {{{-60, -6, 120}, {110, 26, 50}, TrailerColors::FarHill},
                    {{40, -8, 130}, {140, 30, 60}, TrailerColors::FarHill},
                    {{-140, 0, 290}, {120, 42, 70}, TrailerColors::Mountain},
                    {{-40, 0, 310}, {130, 58, 70}, TrailerColors::Mountain},
                    {{70, 0, 300}, {140, 48, 70}, TrailerColors::Mountain},
                    {{180, 0, 280}, {110, 38, 70}, TrailerColors::Mountain}};
    n = 0;
    for (const auto& d : distance)
        Scenery(world, "Horizon" + std::to_string(n++), d.at,
                {Part(d.at.y < 0 ? Shape::Sphere : Shape::Cone, {0, d.at.y < 0 ? 0 : d.size.y / 2, 0}, d.size,
                      d.color)});
    // The villagers' strips of crops behind their cottages.
    const struct {
        Vec3 at;
        Color color;
    } crops[] = {{{12, 0.02f, 34}, TrailerColors::Wheat},
                 {{21, 0.02f, 35}, TrailerColors::Cabbage},
                 {{30, 0.02f, 33}, TrailerColors::Wheat}};
    n = 0;
    for (const auto& c : crops)
        Scenery(world, "Crops" + std::to_string(n++), c.at + kVillageShift,
                {Part(Shape::Box, {}, {7.5f, 0.05f, 9}, c.color)}, -8);
    const Vec3 trees[] = {{30, 0, 31}, {8, 0, 32},  {33, 0, 14}, {-24, 0, 20}, {-30, 0, 34},
                          {-14, 0, 8}, {26, 0, 36}, {4, 0, 40},  {-36, 0, 8},  {36, 0, 4}};
    n = 0;
    for (Vec3 t : trees) {
        Scenery(world, "Tree" + std::to_string(n), t, Tree(1 + 0.08f * static_cast<float>(n % 4)));
        ++n;
    }
}

void BuildDefenders(Scene& scene, TrailerSceneManager& director) {
    GameObject& line = scene.Create("Defenders");
    for (int rank = 0; rank < kDefenderRanks; ++rank)
        for (int file = 0; file < kDefenderFiles; ++file) {
            GameObject& soldier = line.CreateChild("Defender");
            soldier.tag = Tags::Player;
            float x = (static_cast<float>(file) - (kDefenderFiles - 1) / 2.f) * kDefenderSpacing;
            soldier.localPosition = kDefendersFront + Vec3{x + 0.5f * static_cast<float>(rank), 0,
                                                           -kDefenderSpacing * static_cast<float>(rank)};
            BattleCommon::AddSoldierLook(soldier, BattleCommon::Kind::Infantry, TrailerColors::Player,
                                         BattleCommon::TierTrim(1), 1);
            soldier.Add<Animator>();
            soldier.SetActive(false);
            director.allies.push_back(soldier);
        }
    // The standard over the line: a flat banner that turns to face the camera.
    GameObject& standard = line.CreateChild("Standard");
    standard.localPosition = kDefendersFront + Vec3{-0.9f, 0, -1.2f};
    Look& pole = standard.Add<Look>();
    pole.pose = Pose::Still;
    pole.parts = {Part(Shape::Cylinder, {0, 2.5f, 0}, {0.12f, 5, 0.12f}, TrailerColors::Timber)};
    GameObject& banner = standard.CreateChild("Banner");
    banner.localPosition = {0.8f, 4.2f, 0};
    Look& cloth = banner.Add<Look>();
    cloth.pose = Pose::Still;
    cloth.parts = {Part(Shape::Box, {}, {1.5f, 1.1f, 0.06f}, TrailerColors::Player),
                   Part(Shape::Box, {0, 0, 0.04f}, {0.5f, 0.5f, 0.02f}, TrailerColors::Banner)};
    banner.Add<LookAtCamera>();
    standard.SetActive(false);
    director.allies.push_back(standard);
}

void BuildHost(Scene& scene) {
    GameObject& host = scene.Create("Host");
    GameObject& ends = scene.Create("HostDestinations");
    for (int rank = 0; rank < kHostRanks; ++rank)
        for (int file = 0; file < kHostFiles; ++file) {
            Vec3 at =
                kHostCentre + Vec3{(static_cast<float>(file) - (kHostFiles - 1) / 2.f) * kHostSpacing, 0,
                                   (static_cast<float>(rank) - (kHostRanks - 1) / 2.f) * kHostSpacing};
            GameObject& end = ends.CreateChild("HostDestination");
            end.localPosition = at + kHostMarch;
            GameObject& soldier = host.CreateChild("Raider");
            soldier.tag = Tags::Enemy;
            soldier.localPosition = at;
            soldier.localRotation = Quat::LookRotation(kHostMarch);
            BattleCommon::AddSoldierLook(soldier, BattleCommon::Kind::Infantry, TrailerColors::Enemy,
                                         TrailerColors::Iron, 1);
            auto& anim = soldier.Add<Animator>();
            AddWalker(soldier, 0.45f, kHostSpeed);
            auto& enemy = soldier.Add<TrailerEnemy>();
            enemy.destination = end;
            enemy.anim = anim;
            // The host's standard, carried in the middle of its front rank.
            if (rank == 0 && file == kHostFiles / 2) {
                GameObject& standard = soldier.CreateChild("HostStandard");
                standard.localPosition = {-0.7f, 0, 0};
                Look& pole = standard.Add<Look>();
                pole.pose = Pose::Still;
                pole.parts = {
                    Part(Shape::Cylinder, {0, 2.6f, 0}, {0.12f, 5.2f, 0.12f}, TrailerColors::Timber)};
                GameObject& cloth = standard.CreateChild("HostBanner");
                cloth.localPosition = {0.75f, 4.3f, 0};
                Look& banner = cloth.Add<Look>();
                banner.pose = Pose::Still;
                banner.parts = {
                    Part(Shape::Box, {}, {1.4f, 1.1f, 0.06f}, TrailerColors::Enemy),
                    Part(Shape::Box, {0, 0, 0.04f}, {0.45f, 0.45f, 0.02f}, TrailerColors::EnemyBanner)};
                cloth.Add<LookAtCamera>();
            }
        }
}

Template Dust() {
    return Template("Dust", [](GameObject& o) {
        Look& look = o.Add<Look>();
        look.pose = Pose::Still;
        // A flat puff at ankle height: three round discs, stood up to face along the object's forward, which
        // the billboard turns to the camera.
        const Quat upright = Quat::Euler(90, 0, 0);
        look.parts = {
            Part(Shape::Cylinder, {0, 0.6f, 0}, {1.5f, 0.03f, 1.2f}, TrailerColors::Dust, upright),
            Part(Shape::Cylinder, {0.5f, 0.95f, -0.02f}, {1.0f, 0.03f, 0.9f}, TrailerColors::Dust, upright),
            Part(Shape::Cylinder, {-0.45f, 0.4f, -0.01f}, {0.9f, 0.03f, 0.7f}, TrailerColors::Dust, upright)};
        o.Add<LookAtCamera>();
        o.Add<DestroyTimer>().timer = kDustSeconds;
    });
}

void BuildVillagers(Scene& scene) {
    GameObject& rally = scene.Create("PeasantRallyPoint");
    rally.localPosition = kPeasantRally;
    GameObject& deleter = scene.Create("PeasantDeleter");
    deleter.tag = TrailerPeasant::kDeleterTag;
    deleter.localPosition = kDeleterAt;
    auto& volume = deleter.Add<BoxCollider>();
    volume.isTrigger = true;
    volume.size = kDeleterSize;

    const Template dust = Dust();
    GameObject& village = scene.Create("Villagers");
    int n = 0;
    for (Vec3 at : kPeasantsAt) {
        GameObject& peasant = village.CreateChild("Peasant");
        peasant.tag = kPeasantTag;
        peasant.localPosition = at + kVillageShift;
        peasant.localRotation = Quat::Euler(0, static_cast<float>(n * 70), 0);  // idling every which way
        PeasantLook(peasant, TrailerColors::Smocks[n % 4]);
        auto& anim = peasant.Add<Animator>();
        AddWalker(peasant, 0.4f, kPeasantSpeed + 0.3f * static_cast<float>(n % 3));
        GameObject& heels = peasant.CreateChild("DustSpawnPosition");
        heels.localPosition = {0, 0, -0.4f};
        auto& villager = peasant.Add<TrailerPeasant>();
        villager.peasantRallyPoint = rally;
        villager.anim = anim;
        villager.dustParticle = dust;
        villager.dustSpawnPosition = heels;
        ++n;
    }
}

void BuildCamera(Scene& scene) {
    GameObject& views = scene.Create("CameraTargets");
    auto view = [&](const char* name, Vec3 at) -> GameObject& {
        GameObject& o = views.CreateChild(name);
        o.localPosition = at;
        return o;
    };
    GameObject& defenders = view("DefendersView", kDefendersView);
    GameObject& hostView = view("HostView", kHostView);
    GameObject& villageView = view("VillageView", kVillageView);

    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.localPosition = kCameraAt;
    camera.localRotation =
        Quat::LookRotation(kDefendersView - kCameraAt);  // on the first target from the start
    camera.Add<Camera>().farClip = 400;
    auto& director = camera.Add<TrailerCamera>();
    director.currentTarget = defenders;
    director.targets = {hostView, villageView};
}

}  // namespace TrailerScene

void BuildTrailerScene(Scene& scene) {
    using namespace TrailerScene;
    auto& director = scene.Create("TrailerSceneManager").Add<TrailerSceneManager>();
    BuildWorld(scene);
    BuildDefenders(scene, director);
    BuildHost(scene);
    BuildVillagers(scene);
    BuildCamera(scene);
}
