#pragma once
// What the battles away from the castle share with the gate defence: the player's soldiers of every
// kind and tier, the enemy's soldiers, the gate's attack points, the soldiers' Looks and bodies. They
// are built by the gate defence's own template code, so a soldier fights and looks the same wherever
// the player fields them.
#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Scene.h"

class AllySpawner;

namespace BattleCommon {
// The deployment's five kinds by tier 1–3, with their arrows, bolts and sparks.
void FillDeployment(AllySpawner& ally);
// A settlement's defender: 0 spearman, 1 infantry, 2 cavalry (their veterans 3–5); with showCoins its fall
// shows the rising coins it pays (where a battle pays them).
Template EnemySoldier(int index, bool showCoins);
// The gate's attack points ("Player"), each relaying its hits to the scene's gate.
Template GateTargets();
// A foot soldier's Look (a body, a head, a sword and shield) in the given colours, scaled by s.
Look& AddFootSoldierLook(GameObject& object, Color body, Color trim, float s);
// An agent, a contact sphere and an audio source.
void AddBody(GameObject& object, float radius, float speed, float stopping);
// A spark where a blow lands.
Template Spark();
}  // namespace BattleCommon
