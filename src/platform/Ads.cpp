#include "platform/Ads.h"

#include <algorithm>
#include <utility>

#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace Ads {

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::IABBanner{468, 60};
const AdSize AdSize::Leaderboard{728, 90};
const AdSize AdSize::SmartBanner{-1, -2};

const char* KindName(Kind kind) { return kind == Kind::Interstitial ? "interstitial" : "rewarded"; }

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
    request_.extras_[std::move(key)] = std::move(value);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string device) {
    request_.testDevices_.push_back(std::move(device));
    return *this;
}

namespace {

enum class Stage { Idle, Loading, Loaded, Failed, Showing, Closed, Destroyed };
enum class Event { Loaded, FailedToLoad, Earned, Closed };

struct AdState {
    FullScreenAd* ad = nullptr;
    Stage stage = Stage::Idle;
    double due = 0;        // unscaled time at which a pending load answers
    bool willFill = true;  // the answer a pending load will give
    double rewardAt = 0;   // unscaled time at which a shown rewarded ad earns its reward
    bool earned = false;
};

struct Queued {
    uint64_t adId = 0;  // 0: a plain call (the initialisation answer)
    Event event = Event::Loaded;
    std::function<void()> call;
};

struct Provider {
    std::map<uint64_t, AdState> ads;  // every live ad object by id
    std::vector<Queued> queue;
    uint64_t showingId = 0;
    bool fill = true;
    bool initialized = false;
    std::vector<Simulator::RequestRecord> requests;
    Ref<GameObject> overlay;  // the full-screen ad, a persistent object made on the first showing
    Ref<Text> title, countdown, closeCaption;
};

// Ids never repeat within the process, so an event of an ad of an earlier runtime never finds a new ad.
uint64_t gNextId = 1;

Provider& P() {
    static Provider provider;
    return provider;
}

AdState* Find(uint64_t id) {
    auto it = P().ads.find(id);
    return it == P().ads.end() ? nullptr : &it->second;
}

void Post(uint64_t id, Event event) { P().queue.push_back({id, event, {}}); }

void SyncOverlay(Provider& p);

void Close(AdState& state, uint64_t id) {
    state.stage = Stage::Closed;
    if (P().showingId == id) P().showingId = 0;
    Post(id, Event::Closed);
    SyncOverlay(P());
}

AdState* ShowingState() { return P().showingId ? Find(P().showingId) : nullptr; }

// Runs one queued event against its ad, if the ad still exists and has not been destroyed. The handler
// is copied first: it may destroy the ad object that holds it.
void Deliver(const Queued& q) {
    if (q.adId == 0) {
        if (q.call) q.call();
        return;
    }
    AdState* state = Find(q.adId);
    if (!state || state->stage == Stage::Destroyed) return;
    FullScreenAd* ad = state->ad;
    switch (q.event) {
        case Event::Loaded:
            if (auto handler = ad->OnAdLoaded) handler();
            break;
        case Event::FailedToLoad:
            if (auto handler = ad->OnAdFailedToLoad) handler("no fill");
            break;
        case Event::Earned:
            if (ad->kind() == Kind::Rewarded)
                if (auto handler = static_cast<RewardedAd*>(ad)->OnUserEarnedReward) handler();
            break;
        case Event::Closed:
            if (auto handler = ad->OnAdClosed) handler();
            break;
    }
}

GameObject& Widget(GameObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.Add<UiRect>().At(anchor, offset, size);
    return o;
}

Text& Label(GameObject& o, std::string text, float fontSize, Color color) {
    Text& t = o.Add<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

// The ad as the player sees it: a dark sheet over everything, what kind of ad it is, the countdown of
// a rewarded video, and the close control (it skips a rewarded video that has not finished).
void BuildOverlay(Provider& p) {
    GameObject& root = Runtime::Get().persistentScene().Create("AdOverlay");
    UiCanvas& canvas = root.Add<UiCanvas>();
    canvas.fullScreenOverlay = true;
    canvas.sortOrder = 1000;  // above every game screen, the loading screen included
    // A square reference keeps the same finger-sized layout on landscape and portrait phones alike.
    canvas.referenceResolution = {1080, 1080};
    GameObject& sheet = root.CreateChild("Sheet");
    sheet.Add<UiRect>().Stretch();
    sheet.Add<Image>().color = {0.05f, 0.05f, 0.08f, 0.96f};
    p.title = &Label(Widget(sheet, "Title", {0.5f, 0.5f}, {0, 160}, {1000, 120}), "", 72, {1, 1, 1, 1});
    p.countdown =
        &Label(Widget(sheet, "Countdown", {0.5f, 0.5f}, {0, 0}, {1000, 80}), "", 48, {0.9f, 0.85f, 0.5f, 1});
    GameObject& close = Widget(sheet, "Close", {1, 1}, {-40, -40}, {260, 150});
    close.Add<Image>().color = {0.85f, 0.85f, 0.85f, 1};
    close.Add<Button>().Bind(Ui::Label("AdOverlay", "Close"), [] { CloseShown(); });
    GameObject& caption = close.CreateChild("Caption");
    caption.Add<UiRect>().Stretch();
    p.closeCaption = &Label(caption, "Close", 40, {0.1f, 0.1f, 0.1f, 1});
    p.overlay = &root;
}

void SyncOverlay(Provider& p) {
    auto s = shown();
    if (!s) {
        if (GameObject* o = p.overlay.get()) o->SetActive(false);
        return;
    }
    if (!p.overlay) BuildOverlay(p);
    p.overlay->SetActive(true);
    const bool rewarded = s->kind == Kind::Rewarded;
    if (Text* t = p.title.get()) t->text = rewarded ? "Rewarded video" : "Advertisement";
    if (Text* t = p.countdown.get()) t->text = CountdownText();
    if (Text* t = p.closeCaption.get()) t->text = rewarded && !s->rewardEarned ? "Skip" : "Close";
}

// The provider's frame: answers loads that are due, runs the rewarded countdown, then delivers what
// happened since the last frame, in order. Events raised by handlers wait for the next frame.
void Pump() {
    Provider& p = P();
    const double now = Time::unscaledTime() + 1e-9;
    for (auto& [id, state] : p.ads) {
        if (state.stage != Stage::Loading || now < state.due) continue;
        state.stage = state.willFill ? Stage::Loaded : Stage::Failed;
        Post(id, state.willFill ? Event::Loaded : Event::FailedToLoad);
    }
    if (AdState* showing = ShowingState();
        showing && showing->ad->kind() == Kind::Rewarded && !showing->earned && now >= showing->rewardAt) {
        showing->earned = true;
        Post(p.showingId, Event::Earned);
    }
    std::vector<Queued> batch;
    batch.swap(p.queue);
    for (const Queued& q : batch) {
        SaveStore::Operation op;  // a callback (a reward earned) is saved whole, like a hook
        Deliver(q);
    }
    SyncOverlay(p);
}

}  // namespace

void Initialize(const std::string& appId, std::function<void()> done) {
    Log("ads: initialised for ", appId);
    P().initialized = true;
    P().queue.push_back({0, Event::Loaded, std::move(done)});
}

bool initialized() { return P().initialized; }

FullScreenAd::FullScreenAd(Kind kind, std::string unitId)
    : kind_(kind), unitId_(std::move(unitId)), id_(gNextId++) {
    P().ads[id_].ad = this;
}

FullScreenAd::~FullScreenAd() {
    if (P().showingId == id_) P().showingId = 0;
    P().ads.erase(id_);
}

void FullScreenAd::LoadAd(const AdRequest& request) {
    AdState* state = Find(id_);
    if (!state || state->stage != Stage::Idle) return;
    Provider& p = P();
    std::string npa;
    if (auto it = request.extras().find("npa"); it != request.extras().end()) npa = it->second;
    std::string devices;
    for (const std::string& d : request.testDevices()) devices += (devices.empty() ? "" : ",") + d;
    p.requests.push_back({kind_, npa, devices});
    state->stage = Stage::Loading;
    state->due = Time::unscaledTime() + kLoadSeconds;
    state->willFill = p.fill;
}

bool FullScreenAd::IsLoaded() const {
    const AdState* state = Find(id_);
    return state && state->stage == Stage::Loaded;
}

void FullScreenAd::Show() {
    AdState* state = Find(id_);
    if (!state || state->stage != Stage::Loaded) {
        Log("ads: show refused, the ", KindName(kind_), " ad is not loaded");
        return;
    }
    if (AdState* other = ShowingState()) Close(*other, P().showingId);  // one ad covers the screen
    state->stage = Stage::Showing;
    state->earned = false;
    state->rewardAt = Time::unscaledTime() + kRewardedSeconds;
    P().showingId = id_;
    SyncOverlay(P());
}

void FullScreenAd::Destroy() {
    AdState* state = Find(id_);
    if (!state) return;
    state->stage = Stage::Destroyed;
    if (P().showingId == id_) {
        P().showingId = 0;
        SyncOverlay(P());
    }
}

std::optional<Shown> shown() {
    AdState* state = ShowingState();
    if (!state) return std::nullopt;
    const bool rewarded = state->ad->kind() == Kind::Rewarded;
    double left = rewarded && !state->earned ? std::max(0.0, state->rewardAt - Time::unscaledTime()) : 0.0;
    return Shown{state->ad->kind(), state->ad->unitId(), left, state->earned};
}

std::string CountdownText() {
    auto s = shown();
    if (!s || s->kind != Kind::Rewarded) return {};
    if (s->rewardEarned) return "Reward earned";
    // Whole seconds rounded up, so the line never reads 0 while the reward is still to come.
    int secs = static_cast<int>(s->secondsLeft);
    if (secs < s->secondsLeft) ++secs;
    return "Reward in " + std::to_string(std::max(secs, 1)) + " s";
}

void CloseShown() {
    if (AdState* state = ShowingState()) Close(*state, P().showingId);
}

void Install(Runtime& runtime) {
    Provider& p = P();
    p.queue.clear();
    p.showingId = 0;
    p.fill = true;
    p.initialized = false;
    p.requests.clear();
    p.overlay.reset();
    runtime.AddSystem(Phase::Input, [] { Pump(); });
}

namespace Simulator {

void SetFill(bool fill) {
    InputRecord::NoteAdsFill(fill);
    P().fill = fill;
}
bool fill() { return P().fill; }

std::vector<RequestRecord> TakeRequests() {
    std::vector<RequestRecord> out;
    out.swap(P().requests);
    return out;
}

bool WatchToEnd() {
    InputRecord::NoteAd("watch");
    AdState* state = ShowingState();
    if (!state || state->ad->kind() != Kind::Rewarded) return false;
    const uint64_t id = P().showingId;
    if (!state->earned) {
        state->earned = true;
        Post(id, Event::Earned);
    }
    Close(*state, id);
    return true;
}

bool CloseEarly() {
    InputRecord::NoteAd("skip");
    AdState* state = ShowingState();
    if (!state || state->ad->kind() != Kind::Rewarded) return false;
    Close(*state, P().showingId);
    return true;
}

bool CloseInterstitial() {
    InputRecord::NoteAd("close");
    AdState* state = ShowingState();
    if (!state || state->ad->kind() != Kind::Interstitial) return false;
    Close(*state, P().showingId);
    return true;
}

}  // namespace Simulator

}  // namespace Ads
