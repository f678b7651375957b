#pragma once
// The castle mode's world map: thirteen villages and a dungeon entrance to raid with a bought force.
// The castle's tax keeps paying while the map is open.
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class WorldMap : public Component {
public:
    inline static Ref<WorldMap> instance;

    int taxMoney = 0;
    float timeTillTax = 30;
    int silver = 0;
    Ref<Text> silverText;
    bool canBuildingPanelBeOpened = true;  // the map's panel lock
    Ref<AudioSource> audioSource;
    AudioClip buttonAudio;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ToCastle();
    // The title, waiting for the player's choice.
    void MainMenu();
    void PlayButtonAudio();
    void CollectTaxes();
};
