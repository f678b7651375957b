#pragma once
// The city's second advisor: a figure over the overview that, when asked, takes the player to the keep
// and opens its panel. Whether it has something to say is driven by the stored "TutorialStage".
#include <array>
#include <string>

#include "platform/GameObject.h"

class CityCameraController;

class Advisor : public Component {
public:
    // The three names the advisor goes by; kept with the figure, never shown.
    explicit Advisor(std::array<std::string, 3> names) : names_(std::move(names)) {}

    Ref<GameObject> gameplayCanvas, advisorCanvas;
    Ref<GameObject> advisor;  // the advisor's figure
    int tutorialStage = 0;
    bool advisorHasMessage = false;
    Ref<CityCameraController> cityCameraController;

    void Start() override;
    void ShowAdvisorCanvas();
    void ShowGamePlayCanvas();
    void AdvisorInteract();

    const std::array<std::string, 3>& names() const { return names_; }

    // The keep's plot: where the advisor leads.
    static constexpr int kKeepPlot = 3;

private:
    std::array<std::string, 3> names_;
};
