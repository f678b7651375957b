#pragma once
// A village on the world map: its panel sells an invading force in steps of 50 and launches the raid.
// A conquered village shows its blue border and its own panel, which offers the same raid again (its
// hero items can be found more than once).
#include "platform/GameObject.h"
#include "platform/Ui.h"

class WorldMap;

class VillageScript : public Component {
public:
    Ref<Text> defensiveForceText, invadingForceStrenghtText, invasionCostText;
    bool conquered = false;
    int defensiveForce = 0, villageId = 0, invasionDifficulty = 1;
    int invadingForceStrenght = 100, invazionCost = 100, costToAddStrenght = 100, silver = 0;
    Ref<GameObject> unconqueredVillagePanel, conqueredVillagePanel, Canvas, blueBorder, redBorder;
    Ref<WorldMap> worldMapScript;

    void Start() override;
    void Update() override;
    void OnTap() override;

    void OpenVillagePanel();
    void CloseVillagePanel();
    void AddStrenght();
    void SubstranctStrenght();
    void StartConquer();

    // The strength a raid starts from: 100 and the hero's bonus.
    int baseStrength = 100;

private:
    WorldMap* Map() const;
    void PlayButtonAudio();
};
