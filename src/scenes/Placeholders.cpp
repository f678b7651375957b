// Stand-ins for the scenes whose own content is still to come. Each shows its manager's name and one
// control per way out of the scene, labelled with the operation its manager will carry, and leading
// where that operation leads: at once, or behind the loading bar (with the battle tutorial's mark
// where a return to the city sets it). Every stand-in also has a way back to the city.
#include <string>
#include <vector>

#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"

namespace {

enum class How { Now, LoadingBar, LoadingBarWithTutorialMark };

struct Exit {
    const char* operation;  // the manager's operation, as the control's label names it
    const char* caption;
    const char* target;
    How how;
};

struct Placeholder {
    const char* scene;
    const char* manager;
    std::vector<Exit> exits;
};

const std::vector<Placeholder>& Table() {
    static const std::vector<Placeholder> table = {
        // The castle mode has no way into the city of its own; its stand-ins get one so that nobody
        // who lands here is stuck.
        {Scenes::CastleScene,
         "GameManager",
         {{"ToWorldMap", "World map", Scenes::WorldMap, How::Now},
          {"BackToCity", "Back to the city", Scenes::City, How::LoadingBar}}},
        {Scenes::WorldMap,
         "WorldMap",
         {{"ToCastle", "Castle", Scenes::CastleScene, How::Now},
          {"StartConquer", "Raid a village", Scenes::VillageScene, How::Now},
          {"StartDungeon", "Dungeon", Scenes::DungeonScene, How::Now},
          {"BackToCity", "Back to the city", Scenes::City, How::LoadingBar}}},
        {Scenes::VillageScene,
         "DungeonInvazion",
         {{"Continue", "Continue", Scenes::WorldMap, How::Now},
          {"BackToCity", "Back to the city", Scenes::City, How::LoadingBar}}},
    };
    return table;
}

// The stand-in's manager: it runs the ways out, and sets the clock to normal speed as every manager
// does at its start.
class ScenePlaceholder : public Component {
public:
    std::string managerName;
    LoadingBar bar;

    void Start() override { Time::SetTimeScale(1); }

    void Leave(const Exit& exit) {
        if (leaving_) return;
        switch (exit.how) {
            case How::Now:
                SceneManager::LoadScene(exit.target);
                return;
            case How::LoadingBar:
                leaving_ = true;
                StartRoutine(LoadBehindLoadingBar(exit.target, bar));
                return;
            case How::LoadingBarWithTutorialMark:
                leaving_ = true;
                StartRoutine(ReturnToCityBehindLoadingBar(bar));
                return;
        }
    }

private:
    bool leaving_ = false;  // one background load at a time
};

}  // namespace

void BuildPlaceholderScene(Scene& scene) {
    const Placeholder* entry = nullptr;
    for (const auto& p : Table())
        if (scene.name() == p.scene) entry = &p;
    if (!entry) return;

    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>();
    AddSoundManager(scene);

    auto& manager = scene.Create(entry->manager).Add<ScenePlaceholder>();
    manager.managerName = entry->manager;
    manager.bar = AddLoadingScreen(scene);

    GameObject& canvas = AddCanvas(scene, "Canvas");
    GameObject& backdrop = canvas.CreateChild("Backdrop");
    backdrop.Add<UiRect>().Stretch();
    backdrop.Add<Image>().color = {0.18f, 0.16f, 0.14f, 1};
    // Upright, the texts keep to the narrower width and wrap.
    Text& title =
        AddText(canvas, "SceneName", scene.name(), {{0.5f, 1}, {0, -140}, {1400, 120}}, 88, Palette::Gold);
    title.bold = true;
    InPortrait(title, {{0.5f, 1}, {0, -140}, {1000, 120}});
    InPortrait(AddText(canvas, "ManagerName", entry->manager, {{0.5f, 1}, {0, -250}, {1400, 70}}, 48,
                       Palette::Light),
               {{0.5f, 1}, {0, -250}, {1000, 70}});
    InPortrait(AddText(canvas, "Note", "This part of the realm is still being built.",
                       {{0.5f, 1}, {0, -330}, {1400, 60}}, 36, Palette::Light),
               {{0.5f, 1}, {0, -330}, {1000, 60}});

    Ref<ScenePlaceholder> ref(manager);
    // Down from just below the note, so that four ways out still fit a landscape screen.
    float y = 60;
    for (const Exit& exit : entry->exits) {
        AddButton(canvas, exit.operation, exit.caption, {{0.5f, 0.5f}, {0, y}, {520, kFingertip}},
                  Ui::Label(entry->manager, exit.operation), [ref, exit] {
                      if (ref) ref->Leave(exit);
                  });
        y -= kFingertip + 20;
    }
}
