#pragma once
// What every battle builds alike around its fight: a walkable field, a camera placed for the screen's
// orientation, the deployment with its bar of five controls and their prices, the speed controls,
// counters and a health box, the briefing before the start, and result and pause sheets with their ways
// out. A battle scene places them and binds them to its manager; what only it shows stays in its file.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/BattleCommon.h"
#include "scenes/Common.h"

class AllySpawner;
class DeckSelector;
class GameSpeed;

// A deploy control's price: the deployment's price for its kind, or a dash while nothing is equipped.
class DeployPrice : public Component {
public:
    Ref<AllySpawner> ally;
    float AllySpawner::*cost = nullptr;
    Ref<Text> text;
    void LateUpdate() override;
};

// A gate below a third of its health: its box flashes red for as long as it stays there, and the alarm
// (the battle horn) sounds once each time it falls below. A gate mended above the mark arms it again.
class GateAlarm : public Component {
public:
    static constexpr float kBelow = 1.f / 3;
    static constexpr float kFlashesPerSecond = 2;
    std::function<float()> health;  // the gate's share of its full health; below 0 while no fight runs
    Ref<Image> box;
    Color calm = Palette::Bar;  // the box's own colour
    bool flashing() const { return low_; }
    void LateUpdate() override;

private:
    bool low_ = false;
};

namespace BattleScreens {

// ---- places ---------------------------------------------------------------------------------------------

// A place in landscape and one upright.
struct Place {
    Box landscape;
    Box portrait;
};
// The object (which has a UiRect) gets the place's upright box on portrait screens.
GameObject& Placed(GameObject& object, const Place& place);
Text& PlacedText(GameObject& parent, const std::string& name, const std::string& text, const Place& place,
                 float fontSize, Color color = Palette::Light, TextAlign align = TextAlign::MiddleCenter);
Image& PlacedImage(GameObject& parent, const std::string& name, const Place& place, Color color,
                   const std::string& sprite = "rounded");
Button& PlacedButton(GameObject& parent, const std::string& name, const std::string& caption,
                     const Place& place, const std::string& label, std::function<void()> operation);

// ---- the field and the camera ---------------------------------------------------------------------------

// A flat walkable ground of `size` metres around `centre`, drawn in `color`.
GameObject& AddField(Scene& scene, Vec3 centre, Vec2 size, Color color);
// The enemy's three spawn points under `parent` ("EnemySpawnPoint0"–"2"), facing south at the player.
std::vector<Ref<GameObject>> AddEnemySpawnPoints(GameObject& parent, const Vec3 (&points)[3]);

// Where the camera stands and how many degrees it looks down.
struct CameraPlace {
    Vec3 position;
    float pitch;
};
// The main camera at `landscape`, or at `portrait` upright (higher and further back for the narrower
// view). With `keepX` the camera's own x is left to a drag.
GameObject& AddCamera(Scene& scene, CameraPlace landscape, CameraPlace portrait, bool keepX = false);
// A sideways pan across the field for a camera from AddCamera: A and D on a keyboard scroll it
// (`FightCamera`), and with `drag` a finger (or the left button) dragged across the field slides it
// (`DragCamera`: the point first touched on the upright plane z = 0 stays under the finger; the plane must
// lie ahead of the camera). Its placer leaves x to them and holds it to minX..maxX; a press that starts
// on a control is the control's.
void AddFieldPan(GameObject& camera, float minX, float maxX, bool drag = true);

// ---- the deployment -------------------------------------------------------------------------------------

// The deployment ("AllySpawner") with every kind and tier, at three spawn points facing north.
AllySpawner& AddAllySpawner(Scene& scene, const Vec3 (&spawns)[3], const BattleCommon::Effects& effects);
// The player's squads' gathering point, then the deployment with shots and sparks of its own.
AllySpawner& AddDeployment(Scene& scene, const Vec3 (&spawns)[3], Vec3 rallyPoint);
// The deck bar: it sets the deployment's prices from the equipped tiers when the scene starts, and
// again whenever a manager refreshes it.
DeckSelector& AddDeck(Scene& scene, AllySpawner& ally);

// ---- the fight's screen ---------------------------------------------------------------------------------

// The five deploy controls along the bottom, each with its price.
void AddDeployBar(GameObject& panel, AllySpawner& ally);
// 1x, 2x, 3x at `places` (left to right), directly under `parent`.
void AddSpeedControls(GameObject& parent, GameSpeed& speed, const std::array<Place, 3>& places);
// The speed controls in a group of their own (the manager's speed panel), hidden until the fight starts:
// top right left of the pause control, upright under the top row so the counters keep the corner.
GameObject& AddSpeedPanel(GameObject& panel, GameSpeed& speed);
// A small labelled counter box ("Command" over "18"); returns its number.
Text& AddCounter(GameObject& panel, const std::string& name, const std::string& caption, const Box& landscape,
                 const Box& portrait);
// The command points, bottom left over the deploy bar's end (upright, above it).
Text& AddCommandPoints(GameObject& panel);
// The time left, top middle (upright, under the top row and the speed controls), or where a battle
// whose field needs the top middle puts it.
inline constexpr Place kTimeLeftPlace{{{0.5f, 1}, {0, -24}, {260, 140}}, {{0.5f, 1}, {0, -360}, {260, 140}}};
Text& AddTimeLeft(GameObject& panel);
Text& AddTimeLeft(GameObject& panel, const Place& place);
// The pause control, a fingertip square in the top-right corner.
Button& AddPauseButton(GameObject& panel, const std::string& label, std::function<void()> operation);
// A health bar in the top-left corner (the enemy gate's, the monster's): its caption over a red bar
// ("<barPrefix>Bar" on "<barPrefix>Back") with the figure on it.
struct HealthBox {
    Image& bar;
    Text& value;
};
HealthBox AddHealthBox(GameObject& panel, const std::string& name, const std::string& caption,
                       const std::string& barPrefix, const std::string& valueName);
// The line over the field before the start that says what the battle asks: top middle, or where a
// battle puts it.
inline constexpr Place kBriefingPlace{{{0.5f, 1}, {0, -24}, {900, 200}}, {{0.5f, 1}, {0, -24}, {1000, 220}}};
Image& AddBriefing(GameObject& panel, const std::string& text);
Image& AddBriefing(GameObject& panel, const std::string& text, const Place& place);
// The control that starts the fight: red, with a big caption.
Button& AddStartButton(GameObject& panel, const std::string& name, const std::string& caption,
                       const Place& place, const std::string& label, std::function<void()> operation);

// ---- sheets ---------------------------------------------------------------------------------------------

// A sheet's slot for a way out: 0 left, 1 middle, 2 right (stacked upright, 0 on top).
Place SheetSlot(int slot);
// A way out on a result or pause sheet, in a slot.
Button& AddSheetButton(GameObject& panel, int slot, const std::string& name, const std::string& caption,
                       const std::string& label, std::function<void()> operation);
// A reward line on a result sheet: slot 0 left, 1 right (stacked upright); returns its number text.
Text& AddRewardLine(GameObject& panel, int slot, const std::string& name, const std::string& caption);
// A line of text across a sheet, `y` reference units below its top.
Text& AddSheetLine(GameObject& panel, const std::string& name, const std::string& text, float y);

// A way out: its control's name and caption, and the operation it is bound to, with its label.
struct Way {
    std::string name, caption, label;
    std::function<void()> operation;
};
// The pause sheet ("PausePanel"), hidden: its title, a line when `note` is given, and three ways out at
// `places`.
GameObject& AddPauseSheet(GameObject& canvas, const std::array<Way, 3>& ways,
                          const std::array<Place, 3>& places, const std::string& note = {});
// The expeditions' pause sheet: back to the city, resume, the campaign map in the sheet's slots, bound
// to the manager's operations of those names.
template <class Manager>
GameObject& AddPauseSheet(GameObject& canvas, Ref<Manager> manager, const std::string& managerName,
                          const std::string& note = {}) {
    return AddPauseSheet(
        canvas,
        {Way{"GoToCityButton", "Back to the city", managerName + ".GoToCity",
             Call(manager, &Manager::GoToCity)},
         Way{"ResumeButton", "Resume", managerName + ".ResumeGame", Call(manager, &Manager::ResumeGame)},
         Way{"ToCampaignButton", "Campaign map", managerName + ".ToCampaign",
             Call(manager, &Manager::ToCampaign)}},
        {SheetSlot(0), SheetSlot(1), SheetSlot(2)}, note);
}

}  // namespace BattleScreens
