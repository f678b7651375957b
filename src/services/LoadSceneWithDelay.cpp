/*
 * Coroutines that run a scene load in the background and copy its progress to a slider. Both ways
 * into the city do their own step first, then await the shared LoadBehindLoadingBar.
 */
#include "services/LoadSceneWithDelay.h"

#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"

// A progress of 0.45 gives 0.5; from 0.9 up the fill stays at 1.
float LoadingBarFill(float progress) { return Mathf::Clamp01(progress / 0.9f); }

Routine LoadBehindLoadingBar(std::string sceneName, LoadingBar bar, bool logProgress) {
    if (bar.loadingScreen) bar.loadingScreen->SetActive(true);
    std::shared_ptr<AsyncLoad> operation = SceneManager::LoadSceneAsync(sceneName);
    // The switch discards this scene, and this routine with it; until then the bar follows the load.
    while (!operation->isDone()) {
        float progress = operation->progress();
        if (logProgress) Log("operation progress ", Ui::FormatFloat(progress));
        if (bar.slider) bar.slider->SetValue(LoadingBarFill(progress));
        co_await NextFrame();
    }
}

Routine ReturnToCityBehindLoadingBar(LoadingBar bar) {
    // Saved before the load, because the scene switch may discard this routine before it resumes.
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 9);
    co_await LoadBehindLoadingBar(Scenes::City, bar);
}

void LoadSceneWithDelay::Start() { StartRoutine(LoadCity()); }

Routine LoadSceneWithDelay::LoadCity() {
    co_await Wait(delay);
    co_await LoadBehindLoadingBar(Scenes::City, {loadingScreen, slider}, true);
}
