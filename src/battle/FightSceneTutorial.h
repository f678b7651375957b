#pragma once
// The first gate defence's tutorial: an advisor panel with one line at a time and overlay controls
// over the real ones. Each overlay press advances a stored progress ("fightSceneTutorialProgress"),
// changes the line and reveals the next overlay, and also does what the real control it stands in
// front of does (equip, start the fight, deploy, go back to the city) through the hooks the scene sets.
//
// Progress: 0 → 1 → 2 → 3 → 4 → 5 → 6 → 7 in the first fight, 8 once the first win returns to
// preparation, 9 when the city is reached. Every scene start shows the step the stored value names.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class FightSceneTutorial : public Component {
public:
    Ref<Text> advisorText;
    int tutorialProgress = 0;                  // copy of "fightSceneTutorialProgress"
    Ref<GameObject> neutralPanel, fightPanel;  // the gate defence's preparation and fight panels
    Ref<GameObject> tutorialPanel;             // the advisor panel
    // The overlays.
    Ref<GameObject> selectInfantryUnitButton, selectSpearmanUnitButton, equipInfantryButton,
        equipSpearmanButton, interactButton, startFightButton, recruit1infantryButton, returnToCityButton;
    // The deck's selection menus for the two kinds.
    Ref<GameObject> infantrySelectionMenu, spearmanSelectionMenu;
    // The real controls the overlays stand in front of.
    Ref<GameObject> realInfantrySelectionMenuButton, realSpearmanSelectionMenuButton, realReturnToCityButton,
        realEquipInfantryButton, realequipSpearmanButton, realStartAttackButton;
    // Where the two equip overlays go: over the real equip controls inside the opened menus.
    Ref<GameObject> equipInfantryTransform, equipSpearmanTransform;

    // What the overlays stand for, bound by the scene: equip tier 1 of a kind through the deck, start
    // the fight, deploy one infantry squad, go back to the city; and the gate defence's command points.
    // Opening a kind's menu is the deck's too (it puts the menu in place of the slots).
    std::function<void()> openInfantryMenu, openSpearmanMenu;
    std::function<void()> equipFirstInfantry, equipFirstSpearman, startFight, deployInfantry, goToCity;
    std::function<void(int)> addCommandPoints;

    void Start() override;
    // At the end of the tutorial the advisor's last line waits for the preparation screen: it is not
    // drawn over a fight.
    void Update() override;

    void Interact();
    void HideSelectInfantryMenuButton();
    void EquipInfantry();
    void HideSelectedSpearmanMenu();
    void EquipSpearman();
    void HideStartAttackButton();
    void Recruit1Infantry();
    void ShowReturnToCityButton();
    void BackToCity();
    void Reset();

    // The tutorial is done (the city reached after the first win) or not for this player (the city's
    // tutorial is over already).
    static bool Over();

    // The overlay the player is to press next, or null (the tutorial waits or is over).
    GameObject* NextControl() const;

    // Scaled seconds of fighting before the recruit prompt, the time scale during it, and the command
    // points it grants so the prompt's squad is affordable at once.
    static constexpr float kRecruitDelay = 5;
    static constexpr float kRecruitTimeScale = 0.2f;
    static constexpr int kRecruitCommandPoints = 18;
    static constexpr int kDone = 9;

    // The lines, by step.
    static constexpr const char* T0 = "The enemy it's going to attack our gates. Let's prepare the troops";
    static constexpr const char* T1 = "Let's equip an infantry unit";
    static constexpr const char* T2 = "Click on the recruit icon to equip it";
    static constexpr const char* T3 = "Good! Now let's equip a spearman unit";
    static constexpr const char* T4 = "Click on the peasant icon to equip it";
    static constexpr const char* T5 = "Our units are ready. It is time to fight!";
    static constexpr const char* T6 =
        "The enemy has sent some spearmen. To counter them send some sword units.Click on the swordsman "
        "button to recruit them. For this you will need energy. The energy will refill over time";
    static constexpr const char* T8 =
        "Good job! You have won the battle. Let's go back and further develop our castle";

private:
    Routine RecruitPrompt();
    void ShowStep(int progress);
    void SetProgress(int progress);
    void SetLine(const char* line);
    static void Place(const Ref<GameObject>& overlay, const Ref<GameObject>& at);

    RoutineId recruitRoutine_ = 0;
};
