// The start scene: the game's title over a dark field, and the delayed loader that brings the player
// into the city behind a loading bar. On a save where the tutorial has not begun, the title also
// offers a returning player to skip it; the tutorial stays what happens when nobody chooses.
#include "city/TutorialManager.h"
#include "core/GameStats.h"
#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"
#include "scenes/CityEconomy.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "services/LoadSceneWithDelay.h"

namespace {
// Long enough to read the title, short enough that nobody waits for it.
constexpr float kTitleDelay = 0.5f;
// With the skip on offer, the title waits long enough for a returning player to find it; a new player
// who does nothing (or presses Play) goes into the tutorial.
constexpr float kSkipOfferTime = 4;

constexpr Box kPlayBox{{0.5f, 0.5f}, {-280, -220}, {480, kFingertip}};
constexpr Box kSkipBox{{0.5f, 0.5f}, {280, -220}, {480, kFingertip}};
constexpr Box kPortraitPlayBox{{0.5f, 0.5f}, {0, -220}, {720, kFingertip}};
constexpr Box kPortraitSkipBox{{0.5f, 0.5f}, {0, -400}, {720, kFingertip}};

// The title's choice. The loader runs its (longer) delay as usual, so a player who does nothing goes
// into the tutorial; Play goes at once; Skip tutorial holds the loader and asks once, and either answer
// goes on into the city behind the same bar.
class SkipTutorialOffer : public Component {
public:
    Ref<GameObject> loader;  // the delayed loader's object: switched off to hold it
    LoadingBar bar;
    Ref<GameObject> choices;   // Play and Skip tutorial
    Ref<GameObject> question;  // "Skip the tutorial?"

    void Play() { Go(); }
    void AskToSkip() {
        if (decided_) return;
        if (loader) loader->SetActive(false);  // its wait ends with it
        if (question) question->SetActive(true);
    }
    void ConfirmSkip() {
        if (decided_) return;
        TutorialManager::Skip();
        Go();
    }
    void KeepTutorial() { Go(); }

private:
    void Go() {
        if (decided_) return;
        decided_ = true;
        if (loader) loader->SetActive(false);
        if (question) question->SetActive(false);
        if (choices) choices->SetActive(false);
        StartRoutine(LoadBehindLoadingBar(Scenes::City, bar, true));
    }
    bool decided_ = false;
};

template <class T>
std::function<void()> On(Ref<T> ref, void (T::*method)()) {
    return [ref, method] {
        if (T* target = ref.get()) (target->*method)();
    };
}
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

    // Asked before GameStats has run on a brand-new save: nothing is stored yet, which reads as not begun.
    bool offerSkip = TutorialManager::NotStarted();
    GameObject& loaderObject = scene.Create("SceneLoader");
    auto& loader = loaderObject.Add<LoadSceneWithDelay>();
    loader.delay = offerSkip ? kSkipOfferTime : kTitleDelay;
    loader.loadingScreen = bar.loadingScreen;
    loader.slider = bar.slider;
    if (!offerSkip) return;

    auto& offer = scene.Create("SkipTutorialOffer").Add<SkipTutorialOffer>();
    Ref<SkipTutorialOffer> choice(offer);
    offer.loader = Ref<GameObject>(loaderObject);
    offer.bar = bar;
    GameObject& choices = AddGroup(canvas, "Choices");
    // Play is the way a new player is meant to go: it stands out; the skip is there for who looks for it.
    Button& play = InPortrait(AddButton(choices, "Play", "Play", kPlayBox, "SkipTutorialOffer.Play",
                                        On(choice, &SkipTutorialOffer::Play)),
                              kPortraitPlayBox);
    play.gameObject().Get<Image>()->color = Palette::Danger;
    play.gameObject().Get<Text>()->fontSize = 52;
    Button& skip =
        InPortrait(AddButton(choices, "SkipTutorial", "Skip tutorial", kSkipBox,
                             "SkipTutorialOffer.AskToSkip", On(choice, &SkipTutorialOffer::AskToSkip)),
                   kPortraitSkipBox);
    skip.gameObject().Get<Image>()->color = {0.32f, 0.26f, 0.2f, 1};
    offer.choices = Ref<GameObject>(choices);

    GameObject& question = AddPanel(canvas, "SkipTutorialPanel", "Skip the tutorial?");
    GameObject& sheet = *question.Find("Sheet");
    InPortrait(
        AddText(sheet, "Explanation",
                "You start with the keep, barracks, farm, houses, lumber mill and market built, and the "
                "first wave counted as won. The advisor will not show you around.",
                {{0.5f, 0.5f}, {0, 100}, {1200, 260}}, 44),
        {{0.5f, 0.5f}, {0, 260}, {940, 560}});
    InPortrait(AddButton(sheet, "ConfirmSkip", "Skip it", {{0.5f, 0}, {-280, 80}, {480, kFingertip}},
                         "SkipTutorialOffer.ConfirmSkip", On(choice, &SkipTutorialOffer::ConfirmSkip)),
               {{0.5f, 0}, {0, 260}, {720, kFingertip}});
    InPortrait(
        AddButton(sheet, "KeepTutorial", "Play the tutorial", {{0.5f, 0}, {280, 80}, {480, kFingertip}},
                  "SkipTutorialOffer.KeepTutorial", On(choice, &SkipTutorialOffer::KeepTutorial)),
        {{0.5f, 0}, {0, 80}, {720, kFingertip}});
    question.SetActive(false);
    offer.question = Ref<GameObject>(question);
}
