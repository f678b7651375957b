// The start scene: the game's title over a dark field, and the delayed loader that brings the player
// into the city behind a loading bar.
#include "core/GameStats.h"
#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "scenes/AllScenes.h"
#include "scenes/CityEconomy.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "services/LoadSceneWithDelay.h"

namespace {
// Long enough to read the title, short enough that nobody waits for it.
constexpr float kTitleDelay = 0.5f;
}  // namespace

void BuildStartScene(Scene& scene) {
    // First-run values before anything reads them.
    scene.Create("GameStats").Add<GameStats>();

    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>();

    AddSoundManager(scene);

    GameObject& canvas = AddCanvas(scene, "TitleCanvas");
    GameObject& backdrop = canvas.CreateChild("Backdrop");
    backdrop.Add<UiRect>().Stretch();
    backdrop.Add<Image>().color = {0.12f, 0.1f, 0.09f, 1};
    Text& title =
        AddText(canvas, "Title", "Merlon", {{0.5f, 0.5f}, {0, 120}, {1200, 200}}, 160, Palette::Gold);
    title.bold = true;
    InPortrait(title, {{0.5f, 0.5f}, {0, 120}, {1000, 200}});
    InPortrait(AddText(canvas, "Subtitle", "Build the city. Hold the gate.",
                       {{0.5f, 0.5f}, {0, -20}, {1200, 80}}, 48, Palette::Light),
               {{0.5f, 0.5f}, {0, -20}, {1000, 80}});

    LoadingBar bar = AddLoadingScreen(scene);
    // Income runs from the moment the game starts; the city hands this session its panels.
    AddPlayerSession(scene);

    auto& loader = scene.Create("SceneLoader").Add<LoadSceneWithDelay>();
    loader.delay = kTitleDelay;
    loader.loadingScreen = bar.loadingScreen;
    loader.slider = bar.slider;
}
