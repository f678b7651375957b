#pragma once
// The pieces the three expeditions away from the castle (the invasion, the dungeon, the hunt) build
// alike: a walkable field, a camera placed for the screen's orientation, the deployment with its
// bar of five controls, the speed controls, and result and pause sheets with their ways out.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/Common.h"

class AllySpawner;
class DeckSelector;
class GameSpeed;

namespace Expedition {

// A flat walkable ground of `size` metres around `centre`, drawn in `color`.
GameObject& AddField(Scene& scene, Vec3 centre, Vec2 size, Color color);
// An object with a Look of the given parts.
GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position,
                       std::vector<LookPart> parts);
LookPart P(Shape shape, Vec3 offset, Vec3 size, Color color);

// The main camera: at `landscape` (or `portrait` upright, higher and further back for the narrower
// view), pitched down by `pitch` degrees. With `keepX` the camera's own x is left to a drag.
GameObject& AddCamera(Scene& scene, Vec3 landscape, Vec3 portrait, float pitch, bool keepX = false);

// The player's squads' gathering point and the deployment at three spawn points facing north.
AllySpawner& AddDeployment(Scene& scene, const Vec3 (&spawns)[3], Vec3 rallyPoint);
// The deck bar: it sets the deployment's prices from the equipped tiers when the scene starts, and
// again whenever a manager refreshes it.
DeckSelector& AddDeck(Scene& scene, AllySpawner& ally);

// The five deploy controls along the bottom, each with its price.
void AddDeployBar(GameObject& panel, AllySpawner& ally);
// 1x, 2x, 3x in a group (the manager's speed panel), top right left of the pause control.
GameObject& AddSpeedControls(GameObject& panel, GameSpeed& speed);
// A small labelled counter box ("Command" over "18"); returns its number.
Text& AddCounter(GameObject& panel, const std::string& name, const std::string& caption, const Box& landscape,
                 const Box& portrait);

// A way out on a result or pause sheet: slot 0 left, 1 middle, 2 right (stacked upright).
Button& AddSheetButton(GameObject& panel, int slot, const std::string& name, const std::string& caption,
                       const std::string& label, std::function<void()> operation);
// A reward line on a result sheet: slot 0 left, 1 right (stacked upright); returns its number text.
Text& AddRewardLine(GameObject& panel, int slot, const std::string& name, const std::string& caption);
// A line of text across a sheet, `y` reference units below its top.
Text& AddSheetLine(GameObject& panel, const std::string& name, const std::string& text, float y);

}  // namespace Expedition
