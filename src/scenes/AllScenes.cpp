// Stand-in until the game's scenes land: a start scene with a title and one control.
#include "scenes/AllScenes.h"

#include "core/GameStats.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

void RegisterAllScenes(Runtime& runtime) {
    runtime.Register(Scenes::Start, [](Scene& scene) {
        scene.Create("GameStats").Add<GameStats>();
        auto& canvas = scene.Create("Canvas");
        canvas.Add<UiCanvas>();
        auto& title = canvas.CreateChild("Title");
        title.Add<UiRect>().At({0.5f, 0.5f}, {0, 100}, {800, 120});
        title.Add<Text>().text = "Merlon";
        auto& play = canvas.CreateChild("Play");
        play.Add<UiRect>().At({0.5f, 0.5f}, {0, -100}, {400, 120});
        play.Add<Image>();
        play.Add<Button>().Bind("Start.Play", [] { SaveStore::SetInt("played", SaveStore::GetInt("played") + 1); });
    });
}
