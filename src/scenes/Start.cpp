// The start scene: the game's title over a dark field, and the game's main menu. At launch a returning
// player's title moves on into the city behind a loading bar by itself. On a save where the tutorial has
// not begun, and whenever a pause menu's "Main menu" opened it, the title waits for the player's choice:
// Play (the city, and on a new save its tutorial), Skip tutorial (on a new save only) or Castle (the
// castle mode, at once).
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
#include "services/MainMenu.h"

namespace {
// Long enough to read the title, short enough that nobody waits for it.
constexpr float kTitleDelay = 0.5f;

// The menu's controls in a row (landscape) or a column (upright): Play, then Skip tutorial where it is
// offered, then Castle.
Box ChoiceBox(int slot, int count, bool portrait) {
    if (portrait) return {{0.5f, 0.5f}, {0, -220 - static_cast<float>(slot) * 180}, {720, kFingertip}};
    float step = 540;
    return {{0.5f, 0.5f},
            {(static_cast<float>(slot) - static_cast<float>(count - 1) / 2) * step, -220},
            {480, kFingertip}};
}

// The title's choice, waited for: Play goes into the city behind the bar; Skip tutorial asks once, and
// either answer goes on into the city behind the same bar; Castle loads the castle at once.
class SkipTutorialOffer : public Component {
public:
    LoadingBar bar;
    Ref<GameObject> choices;   // Play and Skip tutorial
    Ref<GameObject> question;  // "Skip the tutorial?"

    void Play() { Go(); }
    void AskToSkip() {
        if (decided_) return;
        if (question) question->SetActive(true);
    }
    void ConfirmSkip() {
        if (decided_) return;
        TutorialManager::Skip();
        Go();
    }
    void KeepTutorial() { Go(); }
    void Castle() {
        if (decided_) return;
        decided_ = true;
        SceneManager::LoadScene(Scenes::CastleScene);
    }

private:
    void Go() {
        if (decided_) return;
        decided_ = true;
        if (question) question->SetActive(false);
        if (choices) choices->SetActive(false);
        StartRoutine(LoadBehindLoadingBar(Scenes::City, bar, true));
    }
    bool decided_ = false;
};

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
    bool wait = MainMenu::TakeWaitRequest() || offerSkip;
    if (!wait) {
        auto& loader = scene.Create("SceneLoader").Add<LoadSceneWithDelay>();
        loader.delay = kTitleDelay;
        loader.loadingScreen = bar.loadingScreen;
        loader.slider = bar.slider;
        return;
    }

    auto& offer = scene.Create("SkipTutorialOffer").Add<SkipTutorialOffer>();
    Ref<SkipTutorialOffer> choice(offer);
    offer.bar = bar;
    GameObject& choices = AddGroup(canvas, "Choices");
    const int count = offerSkip ? 3 : 2;
    int slot = 0;
    // Play is the way a new player is meant to go: it stands out; the others are there for who looks.
    Button& play = InPortrait(AddButton(choices, "Play", "Play", ChoiceBox(slot, count, false),
                                        "SkipTutorialOffer.Play", On(choice, &SkipTutorialOffer::Play)),
                              ChoiceBox(slot, count, true));
    ++slot;
    play.gameObject().Get<Image>()->color = Palette::Danger;
    play.gameObject().Get<Text>()->fontSize = 52;
    if (offerSkip) {
        Button& skip =
            InPortrait(AddButton(choices, "SkipTutorial", "Skip tutorial", ChoiceBox(slot, count, false),
                                 "SkipTutorialOffer.AskToSkip", On(choice, &SkipTutorialOffer::AskToSkip)),
                       ChoiceBox(slot, count, true));
        ++slot;
        skip.gameObject().Get<Image>()->color = {0.32f, 0.26f, 0.2f, 1};
    }
    Button& castle = InPortrait(AddButton(choices, "Castle", "Castle", ChoiceBox(slot, count, false),
                                          "SkipTutorialOffer.Castle", On(choice, &SkipTutorialOffer::Castle)),
                                ChoiceBox(slot, count, true));
    castle.gameObject().Get<Image>()->color = {0.32f, 0.26f, 0.2f, 1};
    offer.choices = Ref<GameObject>(choices);
    if (!offerSkip) return;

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
