/*
 * Puts the consent question to the player, or settles it with a scripted answer, and hands the
 * result to the asker's callback. Both routes meet in Post: AskPlayer posts a scripted answer at
 * once, while a dialog button goes through Answer, which closes the question first. Pump then
 * empties the queue during the input phase. The question, the queue and the dialog share one
 * Service, which Install resets for a new runtime; the scripted setting sits outside it and so
 * outlives that reset.
 */
#include "platform/Consent.h"

#include <utility>
#include <vector>

#include "platform/InputRecord.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/Web.h"

// A value outside the enumerators also falls through to "Unknown", so the result is never null.
const char* ConsentStateName(ConsentState state) {
    switch (state) {
        case ConsentState::Personalized:
            return "Personalized";
        case ConsentState::Non_Personalized:
            return "Non_Personalized";
        case ConsentState::Unknown:
            break;
    }
    return "Unknown";
}

namespace Consent {
namespace {

constexpr const char* kDefaultRegionAnswer = R"({"is_request_in_eea_or_unknown":true})";

struct Service {
    std::string regionAnswer = kDefaultRegionAnswer;
    std::string privacyPolicyUrl;
    std::function<void(ConsentState)> waiting;  // the asker while the dialog is up
    bool asking = false;
    std::vector<std::function<void()>> queue;
    Ref<GameObject> dialog;  // a persistent object made the first time the player is asked
};

Service& S() {
    static Service service;
    return service;
}

// An optional holding Unknown and an empty optional differ: the first answers Unknown without a
// dialog, the second lets the dialog open.
std::optional<ConsentState>& Scripted() {
    static std::optional<ConsentState> scripted = ConsentState::Unknown;
    return scripted;
}

GameObject& Widget(GameObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.Add<UiRect>().At(anchor, offset, size);
    return o;
}

void AddButton(GameObject& parent, std::string name, Vec2 offset, std::string caption, std::string label,
               std::function<void()> operation) {
    // The three buttons are 150 high and sit at 0, -180 and -360, which leaves a gap of 30 between
    // neighbours.
    GameObject& b = Widget(parent, std::move(name), {0.5f, 0.5f}, offset, {700, 150});
    b.Add<Image>().color = {0.86f, 0.78f, 0.55f, 1};
    b.Add<Button>().Bind(std::move(label), std::move(operation));
    GameObject& c = b.CreateChild("Caption");
    c.Add<UiRect>().Stretch();
    Text& t = c.Add<Text>();
    t.text = std::move(caption);
    t.fontSize = 40;
}

// The question, asked over everything: personalised or not, with the policy one press away.
void BuildDialog(Service& s) {
    GameObject& root = Runtime::Get().persistentScene().Create("ConsentDialog");
    UiCanvas& canvas = root.Add<UiCanvas>();
    canvas.fullScreenOverlay = true;
    canvas.sortOrder = 1001;  // above an ad, were one ever shown before the answer
    // A square reference keeps the same finger-sized layout on landscape and portrait phones alike.
    canvas.referenceResolution = {1080, 1080};
    GameObject& sheet = root.CreateChild("Sheet");
    sheet.Add<UiRect>().Stretch();
    sheet.Add<Image>().color = {0.1f, 0.08f, 0.06f, 0.97f};
    Text& question = Widget(sheet, "Question", {0.5f, 0.5f}, {0, 300}, {1000, 300}).Add<Text>();
    question.text =
        "Merlon is free to play because of ads.\nMay we show you ads picked for your interests?\n"
        "You can change your answer later under Privacy in the pause menu.";
    question.fontSize = 40;
    question.color = {1, 1, 1, 1};
    AddButton(sheet, "Personalized", {0, 0}, "Personalised ads", Ui::Label("ConsentDialog", "Personalized"),
              [] { Answer(ConsentState::Personalized); });
    AddButton(sheet, "NonPersonalized", {0, -180}, "Non-personalised ads",
              Ui::Label("ConsentDialog", "NonPersonalized"), [] { Answer(ConsentState::Non_Personalized); });
    // The address is read when the button is pressed, so one set after the dialog was built still
    // counts. This button doesn't call Answer, so the question stays open.
    AddButton(sheet, "PrivacyPolicy", {0, -360}, "Privacy policy",
              Ui::Label("ConsentDialog", "OpenPrivacyPolicy"), [] { Web::Open(S().privacyPolicyUrl); });
    s.dialog = &root;
}

// Brings the dialog in line with the asking flag, so callers change the flag first. A closed
// dialog is only hidden, and the next question shows the same object again.
void SyncDialog(Service& s) {
    if (!s.asking) {
        if (GameObject* d = s.dialog.get()) d->SetActive(false);
        return;
    }
    if (!s.dialog) BuildDialog(s);
    s.dialog->SetActive(true);
}

void Pump() {
    std::vector<std::function<void()>> batch;
    // Swapping the queue out first means a handler can post or ask again without disturbing this
    // loop; its new call waits for the next Pump.
    batch.swap(S().queue);
    for (auto& call : batch)
        if (call) {
            SaveStore::Operation op;  // an answer's handler is saved whole, like a hook
            call();
        }
}

}  // namespace

std::string RegionAnswer() { return S().regionAnswer; }
void SetRegionAnswer(std::string json) { S().regionAnswer = std::move(json); }

void SetPrivacyPolicyUrl(std::string url) { S().privacyPolicyUrl = std::move(url); }
const std::string& privacyPolicyUrl() { return S().privacyPolicyUrl; }

void AskPlayer(std::function<void(ConsentState)> answer) {
    if (auto scripted = Scripted()) {
        // The state is fixed at the moment of asking: a later SetScriptedAnswer doesn't alter an
        // answer already queued.
        ConsentState state = *scripted;
        Post([answer = std::move(answer), state] {
            if (answer) answer(state);
        });
        return;
    }
    S().waiting = std::move(answer);
    S().asking = true;
    SyncDialog(S());
}

bool asking() { return S().asking; }

void Answer(ConsentState state) {
    // Only the first answer to a question counts. A second press finds the flag cleared and does
    // nothing.
    if (!S().asking) return;
    S().asking = false;
    auto answer = std::move(S().waiting);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    S().waiting = nullptr;
    SyncDialog(S());
    Post([answer = std::move(answer), state] {
        if (answer) answer(state);
    });
}

void Post(std::function<void()> call) { S().queue.push_back(std::move(call)); }

void Install(Runtime& runtime) {
    Service& s = S();
    s.regionAnswer = kDefaultRegionAnswer;
    s.privacyPolicyUrl.clear();
    s.waiting = nullptr;
    s.asking = false;
    // Answers queued under the previous runtime are dropped without being called.
    s.queue.clear();
    s.dialog.reset();
    runtime.AddSystem(Phase::Input, [] { Pump(); });
}

void SetScriptedAnswer(std::optional<ConsentState> state) {
    InputRecord::NoteConsent(state);
    Scripted() = state;
}
std::optional<ConsentState> scriptedAnswer() { return Scripted(); }

}  // namespace Consent
