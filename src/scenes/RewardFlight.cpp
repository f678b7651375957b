/*
 * Animates reward icons over the screen and makes the figures they count into swell. Send and
 * Celebrate take icons from a reusable pool and give them a start, a bend and an age; Update then
 * moves them, puts them away when done and drives the swell of the figures. Three watchers decide
 * when that happens: one compares stored balances with their last seen values, one does the same
 * with the king's level, and one notices a figure coming into view. They hold a flight made by
 * AddRewardFlight, which keeps to one canvas per scene.
 */
#include "scenes/RewardFlight.h"

#include <algorithm>
#include <cmath>

#include "core/Vocabulary.h"
#include "military/HeroLevel.h"
#include "platform/Audio.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "scenes/Common.h"

namespace {

// Above the pause menu and every panel (100 and below), under the loading screen and the ads (1000).
constexpr int kFlightOrder = 500;
// The figure's swell at its height, a share of its size.
constexpr float kSwell = 0.3f;
// The icons shrink a little on the way, to the size of the figure's own icon.
constexpr float kLandingShare = 0.75f;

// Slow at both ends and quickest in the middle: a quarter of the time covers about 0.16 of the
// way, half the time covers half.
float EaseInOut(float t) { return t * t * (3 - 2 * t); }

Vec2 Centre(const ScreenRect& r) { return {(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2}; }

}  // namespace

Vec2 RewardFlight::Aim(const Text& figure) {
    auto rect = Ui::ScreenRectOf(figure.gameObject());
    if (!rect) return {0, 0};
    Vec2 at = Centre(*rect);
    // A balance reads from its left, its icon first: the icons drop onto that.
    const bool fromLeft = figure.alignment == TextAlign::UpperLeft || figure.alignment == TextAlign::MiddleLeft ||
                          figure.alignment == TextAlign::LowerLeft;
    // Half a scaled line in from the left edge: font size 40 at scale 1.5 aims 30 pixels inside.
    if (fromLeft) at.x = rect->xMin + figure.fontSize * Ui::ScaleOf(figure.gameObject()).value_or(1) * 0.5f;
    return at;
}

// Icons keep this index, not a pointer, because the list may move as it grows; entries are never
// removed, so an index stays good. The font size is taken once, at first use, before any swell,
// and later swells are measured from it.
size_t RewardFlight::FigureIndex(Ref<Text> figure) {
    for (size_t i = 0; i < figures_.size(); ++i)
        if (figures_[i].text.get() == figure.get()) return i;
    figures_.push_back({figure, figure ? figure->fontSize : 0, -1});
    return figures_.size() - 1;
}

// The caller must set flying before asking again, or the same icon is handed out twice. A reused
// icon gets its full colour back, since a celebration leaves it faded.
GameObject& RewardFlight::FreeIcon(const std::string& icon) {
    for (Icon& i : icons_)
        if (!i.flying && i.object) {
            i.object->Get<Image>()->sprite = IconSprite(icon);
            i.object->Get<Image>()->color = {1, 1, 1, 1};
            i.outward = false;
            i.object->SetActive(true);
            return *i.object;
        }
    Image& image = AddIcon(gameObject(), "FlyingIcon", icon, {{0, 0}, {0, 0}, {kIconSide, kIconSide}});
    icons_.push_back({Ref<GameObject>(image.gameObject()), {}, {}, 0, 0, false});
    return image.gameObject();
}

void RewardFlight::Send(const std::string& icon, Vec2 from, Ref<Text> figure, int count) {
    if (!figure) return;
    const size_t target = FigureIndex(figure);
    const Vec2 to = Aim(*figure);
    const Vec2 way = to - from;
    // At least one pixel, so a start lying right on the figure doesn't divide by zero.
    const float length = std::max(std::sqrt(way.x * way.x + way.y * way.y), 1.f);
    const Vec2 across{-way.y / length, way.x / length};
    for (int n = 0; n < count; ++n) {
        GameObject& object = FreeIcon(icon);
        Icon* slot = nullptr;
        for (Icon& i : icons_)
            if (i.object.get() == &object) slot = &i;
        // Each takes its own arc, alternately to either side, so they come as a little shower.
        const float side = (n % 2 ? -1.f : 1.f) * (0.12f + 0.05f * static_cast<float>(n)) * length;
        slot->from = from;
        slot->bend = across * side;
        // A negative age is a wait: the fifth icon starts at -0.28 and lands about 0.93 seconds
        // after the call.
        slot->age = -kStagger * static_cast<float>(n);
        slot->figure = target;
        slot->flying = true;
        object.SetActive(false);  // until its turn
    }
}

void RewardFlight::Celebrate(const std::string& icon, Ref<Text> figure, int count) {
    if (!figure || count <= 0) return;
    const size_t target = FigureIndex(figure);
    const float line = figure->fontSize * Ui::ScaleOf(figure->gameObject()).value_or(1), reach = line * 2.4f;
    // Out of the number, the end of "Level: 4" (about half a line a letter, the digit the last of them).
    Vec2 origin = Aim(*figure);
    if (auto rect = Ui::ScreenRectOf(figure->gameObject())) {
        // With centred text of 8 letters at a 50 pixel line, the width is 220, so the ring starts
        // 110 - 17.5 = 92.5 pixels right of the centre. The width is capped at the figure's own
        // box.
        const float wide = std::min(line * 0.55f * static_cast<float>(figure->text.size()), rect->width());
        const float right = figure->alignment == TextAlign::MiddleRight || figure->alignment == TextAlign::UpperRight ||
                                    figure->alignment == TextAlign::LowerRight
                                ? rect->xMax
                                : origin.x + wide / 2;
        origin.x = right - line * 0.35f;
    }
    for (int n = 0; n < count; ++n) {
        GameObject& object = FreeIcon(icon);
        for (Icon& i : icons_) {
            if (i.object.get() != &object) continue;
            const float a = 6.2831853f * static_cast<float>(n) / static_cast<float>(count) + 0.3f;
            i.from = origin;
            // Here bend is the whole way out from the origin, not an arc's pull; ten icons stand
            // 36 degrees apart.
            i.bend = Vec2{std::cos(a), std::sin(a)} * reach;
            i.age = 0;
            i.figure = target;
            i.flying = true;
            i.outward = true;
        }
        object.SetActive(false);
    }
    figures_[target].sinceLanding = 0;  // the number pops as the ring leaves it
}

// Icons still waiting for their turn count too.
size_t RewardFlight::inFlight() const {
    return static_cast<size_t>(std::count_if(icons_.begin(), icons_.end(), [](const Icon& i) { return i.flying; }));
}

float RewardFlight::SwellOf(const Text& figure) const {
    for (const Figure& f : figures_)
        if (f.text.get() == &figure && f.baseFont > 0) return figure.fontSize / f.baseFont;
    return 1;
}

void RewardFlight::Update() {
    // Real time: the flights keep their pace behind a result panel's slowed battle.
    const float dt = Time::unscaledDeltaTime();
    // Starts and aims are in screen pixels, while the canvas places its children in its own units,
    // hence the division by scale below.
    const float scale = Ui::ScaleOf(gameObject()).value_or(1.f);
    for (Icon& i : icons_) {
        if (!i.flying || !i.object) continue;
        i.age += dt;
        Figure& f = figures_[i.figure];
        if (i.age < 0) continue;
        // An icon whose figure is gone is put away at once, without a landing.
        if (!f.text || i.age >= (i.outward ? kBurstSeconds : kFlightSeconds)) {
            i.flying = false;
            i.object->SetActive(false);
            // Each landing restarts the bounce. Landings come about 0.07 seconds apart and a
            // bounce takes 0.3, so the earlier ones are cut short and the last plays out.
            if (f.text && !i.outward) f.sinceLanding = 0;
            continue;
        }
        UiRect* rect = i.object->Get<UiRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0.5f, 0.5f};
        if (i.outward) {
            // Fast at first, then slowing: at half time the icon is three quarters of the way out
            // and its alpha is 0.75.
            const float k = i.age / kBurstSeconds, t = 1 - (1 - k) * (1 - k);
            rect->anchoredPosition = (i.from + i.bend * t) / scale;
            const float side = kIconSide * 0.7f * (1 - 0.4f * k);
            rect->sizeDelta = {side, side};
            i.object->Get<Image>()->color.a = 1 - k * k;
            i.object->SetActive(true);
            continue;
        }
        const float t = EaseInOut(i.age / kFlightSeconds);
        // Aimed anew on each update, so the icon still meets a figure that moves during the
        // flight.
        const Vec2 to = Aim(*f.text);
        // A quadratic arc through a point pulled sideways from the straight way.
        const Vec2 mid = (i.from + to) * 0.5f + i.bend;
        const Vec2 at = i.from * ((1 - t) * (1 - t)) + mid * (2 * (1 - t) * t) + to * (t * t);
        const float side = kIconSide * (1 - (1 - kLandingShare) * t);
        rect->anchoredPosition = at / scale;
        rect->sizeDelta = {side, side};
        // Shown after it is placed, so it doesn't flash where its last flight ended.
        i.object->SetActive(true);
    }
    for (Figure& f : figures_) {
        if (!f.text || f.sinceLanding < 0) continue;
        f.sinceLanding += dt;
        // Half a sine wave: 1.3 times the size at the middle, then exactly the base size at the
        // end.
        const float k = f.sinceLanding / kBounceSeconds;
        if (k >= 1) {
            f.text->fontSize = f.baseFont;
            f.sinceLanding = -1;
        } else {
            f.text->fontSize = f.baseFont * (1 + kSwell * std::sin(k * 3.14159265f));
        }
    }
}

void RewardFlight::OnDestroy() {
    // A figure left swollen by a flight cut short gets its own size back.
    for (Figure& f : figures_)
        if (f.text && f.baseFont > 0) f.text->fontSize = f.baseFont;
}

// Takes the present balances as the baseline, so what the player already owns doesn't count as a
// rise.
void BalanceFlights::Start() {
    seen_.clear();
    waiting_.assign(balances.size(), {});
    for (const Balance& b : balances) seen_.push_back(SaveStore::GetInt(b.account));
}

void BalanceFlights::Update() {
    const Ui::AnsweredPress& press = Ui::LastAnsweredPress();
    const double now = Time::unscaledTime();
    const bool pressed = press.button && press.rect && press.at >= 0 && now - press.at <= kPressReach;
    for (size_t i = 0; i < balances.size() && i < seen_.size() && i < waiting_.size(); ++i) {
        const int balance = SaveStore::GetInt(balances[i].account);
        // A further rise while one is waiting replaces it, so both end in a single flight from the
        // later press.
        if (balance > seen_[i] && pressed) waiting_[i] = {true, Centre(*press.rect), now};
        // Updated on a fall as well: after 100 drops to 60, a rise to 80 counts.
        seen_[i] = balance;
        // The bar is put away while a reward's panel is open: the icons set off once it is back.
        Waiting& w = waiting_[i];
        if (!w.due || !flight || !balances[i].figure) continue;
        if (now - w.since > kWaitReach) {
            w.due = false;
        } else if (balances[i].figure->gameObject().activeInHierarchy()) {
            // The account's store key doubles as the icon's name.
            flight->Send(balances[i].account, w.from, balances[i].figure);
            w.due = false;
        }
    }
}

void LevelUpMoment::Start() { seen_ = SaveStore::GetInt(Keys::HeroLevel); }

// Several levels gained between two updates give one celebration. The king's panel comes first in
// the list, so its figure wins over the bar's when both are visible.
void LevelUpMoment::Update() {
    const int level = SaveStore::GetInt(Keys::HeroLevel);
    if (level > seen_ && flight) {
        std::vector<Ref<Text>> shown;
        if (HeroLevel* hero = HeroLevel::instance.get()) shown.push_back(hero->levelText);
        shown.insert(shown.end(), figures.begin(), figures.end());
        for (const Ref<Text>& figure : shown)
            if (figure && Ui::IsVisible(figure->gameObject())) {
                flight->Celebrate("experience", figure);
                Audio::PlayOneShot(Cues::Win, kFanfareVolume);
                break;
            }
    }
    // Taken over even when no figure was visible; a missed level-up is not celebrated later.
    seen_ = level;
}

// Sends on the change from hidden to visible, not while the figure stays in view. As shown_ starts
// false, a figure already visible at the first update sends too.
void FlyInWhenShown::Update() {
    Text* figure = gameObject().Get<Text>();
    const bool shown = figure && Ui::IsVisible(gameObject());
    if (shown && !shown_ && flight)
        flight->Send(icon, {Screen::width() * 0.5f, Screen::height() * 0.35f}, Ref<Text>(*figure));
    shown_ = shown;
}

// Looks through the scene's root objects first, so callers on one screen share the same icons and
// figure sizes.
RewardFlight& AddRewardFlight(Scene& scene) {
    for (const auto& root : scene.roots())
        if (RewardFlight* flight = root->Get<RewardFlight>()) return *flight;
    return AddCanvas(scene, "RewardFlight", kFlightOrder).Add<RewardFlight>();
}

void FlyIntoWhenShown(Text& figure, const std::string& icon) {
    if (icon.empty()) return;
    auto& fly = figure.gameObject().Add<FlyInWhenShown>();
    fly.icon = icon;
    fly.flight = Ref<RewardFlight>(AddRewardFlight(figure.gameObject().scene()));
}
