#pragma once
// The advertising service: our own simulated provider. No network and no third-party SDK.
//
// Interstitial and rewarded ads load 1 s of unscaled time after their request (or fail to, when the
// provider has no fill). A shown ad covers the screen: an interstitial with a close control, a rewarded
// ad with a countdown that earns the reward when it runs out; closing it before that is an early close.
// Every event (loaded, failed to load, earned, closed) is delivered on the main thread, in the input
// phase of a frame, never from inside the call that caused it. Countdowns and load delays run in
// unscaled time, so a paused battle does not hold an ad on screen.
//
// Requests carry extras and test devices the way the game builds them; the provider records each
// request (kind, its "npa" extra, its test device) so tests and the scripted driver can read them.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Runtime;

namespace Ads {

// The simulated provider's published test identifiers (what a test build passes instead of its own).
inline constexpr const char* kTestAppId = "sim-app-0000000000";
inline constexpr const char* kTestBannerId = "sim-banner-test";
inline constexpr const char* kTestInterstitialId = "sim-interstitial-test";
inline constexpr const char* kTestRewardedId = "sim-rewarded-test";

// Seconds of unscaled time from a request to its load (or its failure).
inline constexpr double kLoadSeconds = 1.0;
// Length of a rewarded video: long enough to feel like an ad, short enough not to annoy in tests.
inline constexpr double kRewardedSeconds = 15.0;

enum class Kind { Interstitial, Rewarded };
const char* KindName(Kind kind);  // "interstitial", "rewarded"

// Standard ad sizes in device-independent units. The smart banner spans the screen width and picks its
// height from the screen height; its fields here are placeholders (width -1, height -2).
struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
    bool IsSmart() const { return width < 0; }

    static const AdSize Banner;           // 320 × 50
    static const AdSize MediumRectangle;  // 300 × 250
    static const AdSize IABBanner;        // 468 × 60
    static const AdSize Leaderboard;      // 728 × 90
    static const AdSize SmartBanner;      // full width × 32/50/90
};

// What a load asks for: extras (key → value) and test devices.
class AdRequest {
public:
    class Builder;
    const std::map<std::string, std::string>& extras() const { return extras_; }
    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    std::map<std::string, std::string> extras_;
    std::vector<std::string> testDevices_;
};

class AdRequest::Builder {
public:
    Builder& AddExtra(std::string key, std::string value);
    Builder& AddTestDevice(std::string device);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

// Initialises the service for an application; the answer (always success here) comes as an event.
void Initialize(const std::string& appId, std::function<void()> done = {});
bool initialized();

// One full-screen ad of a kind. The object may be destroyed at any time, also from inside one of its
// own event handlers; pending events of a destroyed ad are dropped.
class FullScreenAd {
public:
    FullScreenAd(Kind kind, std::string unitId);
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Kind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    // Starts a load (a second load while one is pending or done is ignored).
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows a loaded ad over the game; does nothing (one log line) when it is not loaded.
    void Show();
    // Takes it off the screen if shown and drops its pending events; the object stays usable as a
    // husk that never loads.
    void Destroy();

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& reason)> OnAdFailedToLoad;
    std::function<void()> OnAdClosed;

protected:
    uint64_t id() const { return id_; }

private:
    Kind kind_;
    std::string unitId_;
    uint64_t id_;
};

class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string unitId) : FullScreenAd(Kind::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string unitId) : FullScreenAd(Kind::Rewarded, std::move(unitId)) {}
    std::function<void()> OnUserEarnedReward;
};

// Banners are never requested by the game; the object exists so it can be destroyed.
class BannerView {
public:
    void Destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }

private:
    bool destroyed_ = false;
};

// The ad on screen, if any.
struct Shown {
    Kind kind;
    std::string unitId;
    double secondsLeft;  // rewarded: countdown to the reward (0 once earned); interstitial: 0
    bool rewardEarned;
};
std::optional<Shown> shown();
// The countdown line the overlay shows: "Reward in 12 s", "Reward earned", or "" for an interstitial.
std::string CountdownText();
// The player's close control on the shown ad (an early close while a rewarded countdown runs).
void CloseShown();

// Attaches the provider to a new runtime: fresh state, its delivery system in the input phase.
void Install(Runtime& runtime);

// --- test API (tests and the scripted driver) ------------------------------------------------------
namespace Simulator {
struct RequestRecord {
    Kind kind;
    std::string npa;     // the request's "npa" extra ("" when absent)
    std::string device;  // its test devices, joined by "," ("" when none)
};
// Whether new loads succeed (default true). Loads already pending keep the answer they were made with.
void SetFill(bool fill);
bool fill();
// Every load request since the last call, oldest first.
std::vector<RequestRecord> TakeRequests();
// Plays the shown rewarded ad to its end: the reward is earned and the ad closes. False (nothing
// happens) when no rewarded ad is shown.
bool WatchToEnd();
// Closes the shown rewarded ad, before its reward unless the countdown already ran out. False (nothing
// happens) when no rewarded ad is shown.
bool CloseEarly();
// Closes the shown interstitial. False when none is shown.
bool CloseInterstitial();
}  // namespace Simulator

}  // namespace Ads
