#pragma once
// Every scene of the game, registered by name: the start scene ("Start"), "City", and the battle,
// campaign and castle scenes.
#include <vector>

#include "platform/Scene.h"

class Runtime;

void RegisterAllScenes(Runtime& runtime);

// The scene builders, one per scene file.
void BuildStartScene(Scene& scene);
std::vector<SceneStep> CitySceneSteps();
void BuildCampaignScene(Scene& scene);
// The expeditions from the campaign map: a settlement's invasion, the dungeon, the monster hunt.
void BuildInvasionScene(Scene& scene);
void BuildDungeonScene(Scene& scene);
void BuildMonsterHuntScene(Scene& scene);
// The gate defence: the field, the castle and its screens, built in two steps behind a loading bar.
std::vector<SceneStep> FightSceneSteps();
// A scene that stands in for one whose own content is still to come: its manager's name and the
// controls that lead on from it, each by the operation its manager will carry.
void BuildPlaceholderScene(Scene& scene);
// The trailer: a scripted sequence for promotional footage, opened only by name.
void BuildTrailerScene(Scene& scene);
