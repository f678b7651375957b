#pragma once
// The dungeon's entrance on the campaign map: a touch opens its panel (when no other panel is open),
// which shows the food, the best wave and the wave the next run starts at; entering costs 250 food.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class DungeonHex : public Component {
public:
    static constexpr int kEntryFood = 250;

    Ref<GameObject> dungeonPanel;
    Ref<Text> startWaveText, maximumWaveText, foodAmountText;
    Ref<Button> startDungeonButton;

    void OnTap() override;
    void OpenDungeonPanel();
    void CloseDungeonPanel();
    void EnterDungeon();
};
