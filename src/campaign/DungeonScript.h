#pragma once
// The dungeon entrance on the world map: open once ten castle waves have passed since the last raid.
// Its panel sells an invading force like a village's and launches the raid into the dungeon's halls,
// fought as a village raid with the entrance's own defenders.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class WorldMap;

class DungeonScript : public Component {
public:
    Ref<Text> defensiveForceText, invadingForceStrenghtText, invasionCostText, dungeonNameText;
    bool attackable = false;  // not driven by the logic
    int defensiveForce = 0, invasionDifficulty = 1;
    int invadingForceStrenght = 100, invazionCost = 100, costToAddStrenght = 100, silver = 0;
    Ref<GameObject> DungeonPanel, Canvas;
    Ref<WorldMap> worldMapScript;
    int baseStrength = 100;  // 100 and the hero's bonus

    void Start() override;
    void Update() override;
    void OnTap() override;

    void OpenDungeonPanel();
    void CloseDungeonPanel();
    void AddStrenght();
    void SubstranctStrenght();
    void StartDungeon();

    static bool IsOpen();

private:
    WorldMap* Map() const;
    void PlayButtonAudio();
};
