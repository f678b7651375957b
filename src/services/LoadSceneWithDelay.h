#pragma once
// Scene changes behind a loading screen, and the start scene's delayed way into the city.
//
// The background pattern: show the loading screen, start loading the target in the background, and
// each frame until the switch set the bar to progress ÷ 0.9 (the loading service reports 0.9 when the
// scene is ready to switch in, so the bar is full then). The current scene keeps running meanwhile.
#include <string>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

// What a loading screen is made of: the screen itself (hidden until a load starts) and its bar.
struct LoadingBar {
    Ref<GameObject> loadingScreen;
    Ref<Slider> slider;
};

// The bar's fill for a loading progress: progress ÷ 0.9, clamped to [0, 1].
float LoadingBarFill(float progress);

// Loads sceneName by the background pattern. With logProgress, each frame also logs
// "operation progress " and the raw progress. Start it on the component that owns the screen.
Routine LoadBehindLoadingBar(std::string sceneName, LoadingBar bar, bool logProgress = false);

// The way back to the city from a battle or the campaign map: marks the battle tutorial as done
// ("fightSceneTutorialProgress" = 9), then loads "City" behind the bar.
Routine ReturnToCityBehindLoadingBar(LoadingBar bar);

class LoadSceneWithDelay : public Component {
public:
    float delay = 0;  // game seconds before the load starts
    Ref<GameObject> loadingScreen;
    Ref<Slider> slider;

    void Start() override;

private:
    Routine LoadCity();
};
