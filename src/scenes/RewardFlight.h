#pragma once
// Rewards that fly to where they count: a few coin (gem, wood, food, star) icons leave the place a
// reward was taken from, sweep across the screen and drop into the figure that counts them, which
// bounces as they land. Presentation only: it reads balances and texts and writes neither.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

class Scene;

// The flights of one screen, drawn on a canvas of their own above the panels (AddRewardFlight).
class RewardFlight : public Component {
public:
    static constexpr int kIconsPerFlight = 5;
    static constexpr float kFlightSeconds = 0.65f;  // from the source to the figure
    static constexpr float kStagger = 0.07f;        // between one icon's start and the next
    static constexpr float kBounceSeconds = 0.3f;   // the figure's swell and settle after a landing
    static constexpr float kIconSide = 56;          // reference units, at the start
    static constexpr float kBurstSeconds = 0.8f;    // a celebration's ring, out and faded

    // Sends `count` icons of `icon` from the screen point `from` (pixels) into `figure`.
    void Send(const std::string& icon, Vec2 from, Ref<Text> figure, int count = kIconsPerFlight);
    // A ring of `count` icons bursting out of `figure` and fading, the figure popping as they leave.
    void Celebrate(const std::string& icon, Ref<Text> figure, int count = 10);
    // Icons on their way.
    size_t inFlight() const;
    // How much bigger the figure is drawn now than its own size (1 when still).
    float SwellOf(const Text& figure) const;

    void Update() override;
    void OnDestroy() override;

private:
    struct Icon {
        Ref<GameObject> object;
        Vec2 from;
        Vec2 bend;  // the arc's sideways pull, pixels
        float age = 0;
        size_t figure = 0;
        bool flying = false;
        bool outward = false;  // a celebration's: from the figure out, fading
    };
    struct Figure {
        Ref<Text> text;
        float baseFont = 0;
        float sinceLanding = -1;  // -1: still
    };
    size_t FigureIndex(Ref<Text> figure);
    GameObject& FreeIcon(const std::string& icon);
    static Vec2 Aim(const Text& figure);

    std::vector<Icon> icons_;
    std::vector<Figure> figures_;
};

// Watches the balances shown in a bar: when one rises just after a press (a collection, a chest, a
// claimed reward), its icons fly from the pressed control to the balance's figure, as soon as the bar
// shows (a reward's panel puts it away). Income that comes in by itself (the clock's payments) rises
// quietly.
class BalanceFlights : public Component {
public:
    struct Balance {
        std::string account;  // the store key
        Ref<Text> figure;     // its figure in the bar
    };
    std::vector<Balance> balances;
    Ref<RewardFlight> flight;
    static constexpr float kPressReach = 0.1f;  // seconds after a press that a rise still answers it (a press pays at once)
    static constexpr float kWaitReach = 10;     // seconds a flight waits for its bar to come back

    void Start() override;
    void Update() override;

private:
    struct Waiting {
        bool due = false;
        Vec2 from;  // the pressed control's middle, pixels
        double since = 0;
    };
    std::vector<int> seen_;
    std::vector<Waiting> waiting_;
};

// The king's level rising: where his level shows (his panel's "Level: N" when it is open, else the bar's
// king), stars burst out of it, the number pops and a short fanfare plays.
class LevelUpMoment : public Component {
public:
    std::vector<Ref<Text>> figures;  // after the king's panel's own, the first visible one celebrates
    Ref<RewardFlight> flight;
    static constexpr float kFanfareVolume = 0.6f;

    void Start() override;
    void Update() override;

private:
    int seen_ = 0;
};

// A reward's figure on a result panel: when the panel comes into view, its icons fly into the figure
// from the middle of the screen (the field the reward was won on).
class FlyInWhenShown : public Component {
public:
    std::string icon;
    Ref<RewardFlight> flight;

    void Update() override;

private:
    bool shown_ = false;
};

// The screen's flight canvas, above its panels and below the loading screen (made on first use).
RewardFlight& AddRewardFlight(Scene& scene);
// Makes the figure's icons fly into it when the panel it is on opens (nothing for an empty icon).
void FlyIntoWhenShown(Text& figure, const std::string& icon);
