#pragma once
// A castle house: bought once for silver, it adds 3 to the tax the castle collects every 30 s.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class HouseScript : public Component {
public:
    Ref<GameObject> stage1, stage2, buyPanel;
    Ref<Button> buyButton;
    Ref<Text> buyButtonText;
    Ref<UiCanvas> primaryCanvas;
    Ref<GameManager> gameManager;
    int houseID = 0;  // 1–16
    int cost = 800;
    int houseUpgraded = 0;

    static constexpr int kTaxPerHouse = 3;

    void Start() override;
    void Update() override;
    void OnTap() override;

    void OpenHousePanel();
    void CloseHousePanel();
    void UpgradeHouse();
    void GetHousePlayerPrefs();
    void SetHousePlayerPrefs();

    bool HasKey() const { return houseID >= 1 && houseID <= 16; }

private:
    GameManager* Manager() const;
};
