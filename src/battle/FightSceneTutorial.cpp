/*
 * Walks a new player through the first gate fight by one step number, kept both in
 * tutorialProgress and in the save store. Start hides the overlays and has ShowStep rebuild the
 * screen of the stored step; the press handlers make the same change live, storing the next step,
 * running the scene's hook and swapping overlays and line. A step's screen is therefore written
 * out in both places, and they have to agree. RecruitPrompt is the one part that waits on a timer.
 */
#include "battle/FightSceneTutorial.h"

#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"

namespace {
// A hook the scene left unbound is skipped, since calling an empty std::function throws.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

void FightSceneTutorial::Start() {
    tutorialProgress = SaveStore::GetInt(Keys::FightSceneTutorialProgress);
    Log("tutorial progress: ", tutorialProgress);
    // Everything is hidden first because ShowStep turns on what its step needs and does not clear
    // the overlays of other steps.
    for (const Ref<GameObject>& overlay :
         {selectInfantryUnitButton, selectSpearmanUnitButton, equipInfantryButton, equipSpearmanButton,
          interactButton, startFightButton, recruit1infantryButton, returnToCityButton, infantrySelectionMenu,
          spearmanSelectionMenu})
        Show(overlay, false);
    Show(tutorialPanel, false);
    if (SaveStore::GetInt(Keys::Level) > 1 || Over()) {
        // The first wave is won: the way back is the player's, whatever the tutorial's progress.
        Show(realReturnToCityButton, true);
        Show(tutorialPanel, false);
        return;
    }
    Show(realReturnToCityButton, false);
    ShowStep(tutorialProgress);
}

void FightSceneTutorial::Update() {
    // Works at step 8 alone: ShowReturnToCityButton turns the advisor panel on, and from then on
    // the panel follows neutralPanel. SetActive is called only when the two differ.
    if (tutorialProgress != 8 || !neutralPanel || !tutorialPanel) return;
    bool preparing = neutralPanel->activeSelf();
    if (tutorialPanel->activeSelf() != preparing) tutorialPanel->SetActive(preparing);
}

void FightSceneTutorial::ShowStep(int progress) {
    // The 0 is also stored, because Interact checks the stored value and would ignore the press if
    // it stayed negative.
    if (progress < 0) {
        // Names no step: the tutorial starts over.
        SetProgress(0);
        progress = 0;
    }
    if (progress >= kDone) return;
    Show(tutorialPanel, true);
    switch (progress) {
        case 0:
            SetLine(T0);
            Show(interactButton, true);
            return;
        case 1:
            SetLine(T1);
            Show(selectInfantryUnitButton, true);
            Show(realInfantrySelectionMenuButton, false);
            return;
        case 2:
            SetLine(T2);
            Call(openInfantryMenu);
            Show(infantrySelectionMenu, true);
            Place(equipInfantryButton, equipInfantryTransform);
            Show(equipInfantryButton, true);
            Show(realSpearmanSelectionMenuButton, false);
            Show(realInfantrySelectionMenuButton, true);
            return;
        case 3:
            SetLine(T3);
            Show(selectSpearmanUnitButton, true);
            // A scene started at step 3 has not passed through step 2, where this control is
            // otherwise hidden.
            Show(realSpearmanSelectionMenuButton, false);
            return;
        case 4:
            SetLine(T4);
            Call(openSpearmanMenu);
            Show(spearmanSelectionMenu, true);
            Place(equipSpearmanButton, equipSpearmanTransform);
            Show(equipSpearmanButton, true);
            Show(realSpearmanSelectionMenuButton, true);
            return;
        // A stored 7 is written back as 5, so pressing the start overlay stores 6 again and the
        // recruit prompt gets its turn.
        case 5:
        case 6:
        case 7:
            // A fight cut short starts again from preparation: the step is the start of the fight.
            if (progress != 5) SetProgress(5);
            SetLine(T5);
            Show(startFightButton, true);
            Show(realStartAttackButton, false);
            return;
        case 8:
            SetLine(T8);
            Show(returnToCityButton, true);
            return;
        default:
            return;
    }
}

// Tests the stored step, so a second press, or one after the tutorial has moved on, changes
// nothing.
void FightSceneTutorial::Interact() {
    if (SaveStore::GetInt(Keys::FightSceneTutorialProgress) != 0) return;
    SetProgress(1);
    SetLine(T1);
    Show(selectInfantryUnitButton, true);
    Show(interactButton, false);
    Show(realInfantrySelectionMenuButton, false);
}

// Leaves the screen as ShowStep(2) builds it, and also removes the overlay of step 1, which a
// fresh start has already hidden.
void FightSceneTutorial::HideSelectInfantryMenuButton() {
    SetProgress(2);
    Show(selectInfantryUnitButton, false);
    Call(openInfantryMenu);
    Place(equipInfantryButton, equipInfantryTransform);
    Show(equipInfantryButton, true);
    Show(infantrySelectionMenu, true);
    SetLine(T2);
    Show(realSpearmanSelectionMenuButton, false);
    Show(realInfantrySelectionMenuButton, true);
}

void FightSceneTutorial::EquipInfantry() {
    SetProgress(3);
    Call(equipFirstInfantry);
    Show(infantrySelectionMenu, false);
    Show(equipInfantryButton, false);
    SetLine(T3);
    Show(selectSpearmanUnitButton, true);
}

void FightSceneTutorial::HideSelectedSpearmanMenu() {
    SetProgress(4);
    Show(selectSpearmanUnitButton, false);
    Call(openSpearmanMenu);
    Place(equipSpearmanButton, equipSpearmanTransform);
    Show(equipSpearmanButton, true);
    Show(spearmanSelectionMenu, true);
    SetLine(T4);
    Show(realSpearmanSelectionMenuButton, true);
}

void FightSceneTutorial::EquipSpearman() {
    SetProgress(5);
    Call(equipFirstSpearman);
    Show(spearmanSelectionMenu, false);
    Show(equipSpearmanButton, false);
    SetLine(T5);
    Show(startFightButton, true);
    Show(realStartAttackButton, false);
}

void FightSceneTutorial::HideStartAttackButton() {
    SetProgress(6);
    Show(startFightButton, false);
    Show(realStartAttackButton, true);
    Show(tutorialPanel, false);
    Call(startFight);
    // A prompt still waiting from an earlier start is dropped, so that one fight cannot get two.
    // An id of 0 means none is pending.
    if (recruitRoutine_) StopRoutine(recruitRoutine_);
    recruitRoutine_ = StartRoutine(RecruitPrompt());
}

Routine FightSceneTutorial::RecruitPrompt() {
    co_await Wait(kRecruitDelay);  // scaled: the fight's own seconds
    // The slow motion outlasts this routine; Recruit1Infantry sets the scale back to 1.
    Time::SetTimeScale(kRecruitTimeScale);
    Show(tutorialPanel, true);
    SetLine(T6);
    if (addCommandPoints) addCommandPoints(kRecruitCommandPoints);
    Show(recruit1infantryButton, true);
    // The routine is ending, so its id is cleared and no later call tries to stop it.
    recruitRoutine_ = 0;
}

void FightSceneTutorial::Recruit1Infantry() {
    SetProgress(7);
    Time::SetTimeScale(1);
    Show(tutorialPanel, false);
    if (advisorText) advisorText->text.clear();
    Show(recruit1infantryButton, false);
    Call(deployInfantry);
}

bool FightSceneTutorial::Over() {
    // Done once the city is reached after the first win, and never begun for a player whose city
    // tutorial is over already.
    return SaveStore::GetInt(Keys::FightSceneTutorialProgress) >= kDone ||
           SaveStore::GetInt(Keys::TutorialProgress) > 11;
}

void FightSceneTutorial::ShowReturnToCityButton() {
    if (Over()) {
        // A later fight at "Level" 2 (lost, or after a skipped tutorial) is no first win: no praise,
        // and the tutorial stays done; the way back is the real one.
        Show(realReturnToCityButton, true);
        return;
    }
    SetProgress(8);
    Show(tutorialPanel, true);
    Show(returnToCityButton, true);
    SetLine(T8);
}

void FightSceneTutorial::BackToCity() {
    // Stored before the hook runs, so Over() is already true for whatever goToCity leads to.
    SetProgress(kDone);
    Log("back to city");
    Show(returnToCityButton, false);
    Call(goToCity);
}

void FightSceneTutorial::Reset() {
    if (Over()) return;  // only the tutorial's own fight starts it over
    SetProgress(0);
    if (recruitRoutine_) StopRoutine(recruitRoutine_);
    recruitRoutine_ = 0;
    if (SaveStore::GetInt(Keys::FightSceneTutorialProgress) != 0) return;
    // The lost fight starts the tutorial over: its first step as a fresh start shows it.
    for (const Ref<GameObject>& overlay :
         {selectInfantryUnitButton, selectSpearmanUnitButton, equipInfantryButton, equipSpearmanButton,
          startFightButton, recruit1infantryButton, returnToCityButton, infantrySelectionMenu,
          spearmanSelectionMenu})
        Show(overlay, false);
    // ShowStep(0) does not touch the real controls, which steps 1, 2, 3 and 5 may have left
    // hidden. It does show interactButton, which is why the list above omits it.
    for (const Ref<GameObject>& real :
         {realInfantrySelectionMenuButton, realSpearmanSelectionMenuButton, realStartAttackButton})
        Show(real, true);
    SetLine(T0);
    ShowStep(0);
}

// The list runs in step order and the first visible overlay wins.
GameObject* FightSceneTutorial::NextControl() const {
    for (const Ref<GameObject>& overlay :
         {interactButton, selectInfantryUnitButton, equipInfantryButton, selectSpearmanUnitButton,
          equipSpearmanButton, startFightButton, recruit1infantryButton, returnToCityButton})
        if (overlay && Ui::IsVisible(*overlay)) return overlay.get();
    return nullptr;
}

// Keeps the member and the stored value equal: Update reads the member, while Interact, Over and
// Reset read the store.
void FightSceneTutorial::SetProgress(int progress) {
    tutorialProgress = progress;
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, progress);
}

void FightSceneTutorial::SetLine(const char* line) {
    if (advisorText) advisorText->text = line;
}

// Copies anchors, pivot, offset and size together, since the same offset under other anchors would
// land elsewhere. Without a UiRect on both objects only the position is matched, and the overlay
// keeps its own size.
void FightSceneTutorial::Place(const Ref<GameObject>& overlay, const Ref<GameObject>& at) {
    if (!overlay || !at) return;
    UiRect* to = overlay->Get<UiRect>();
    const UiRect* from = at->Get<UiRect>();
    if (to && from) {
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
        to->sizeDelta = from->sizeDelta;
        return;
    }
    overlay->SetPosition(at->position());
}
