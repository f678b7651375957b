#pragma once
// The battle tutorial's content in the gate defence: the advisor's panel, the overlays over the real
// controls, the frame round the one to press next, and what each overlay also does in the fight.
#include "platform/Scene.h"

// Run after the fight's screens are made: it finds the real controls by their names.
void AddFightSceneTutorial(Scene& scene, GameObject& fightCanvas);
