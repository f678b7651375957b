/*
 * Charges silver for a soldier kind and then stores its research flag, while a polling loop keeps
 * the eight controls in step with the save. Each public method hands its own row of flag and price
 * to Buy. Buy reports no result, and the controls are left to Update, which reads the silver and
 * the flags afresh on each run.
 */
#include "military/ResearchManager.h"

#include "battle/GameManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

void ResearchManager::Buy(const Research& research) {
    GameManager* manager = gameManager ? gameManager.get() : GameManager::instance.get();
    // Without a castle manager the silver is still charged: a research is never free.
    if (manager)
        manager->AddSilver(-research.silver);
    else
        Accounts::Spend(Keys::Silver, research.silver);
    // Update tests this flag for 0, so storing 1 switches the kind's control off at its next run,
    // whatever silver is left.
    SaveStore::SetInt(research.flag, 1);
}

void ResearchManager::ResearchFootman() { Buy(kFootman); }
void ResearchManager::ResearchArcher() { Buy(kArcher); }
void ResearchManager::ResearchSpearman() { Buy(kSpearman); }
void ResearchManager::ResearchHalebardier() { Buy(kHalebardier); }
void ResearchManager::ResearchCavalery() { Buy(kCavalery); }
void ResearchManager::ResearchHeavyinfantry() { Buy(kHeavyInfantry); }
void ResearchManager::ResearchTwohandedswordsman() { Buy(kTwohandedSwordsman); }
void ResearchManager::ResearchKnight() { Buy(kKnight); }

void ResearchManager::Update() {
    const int silver = SaveStore::GetInt(Keys::Silver);
    const std::pair<Ref<Button>*, const Research*> rows[] = {
        {&researchFootmanButton, &kFootman},
        {&researchArcherButton, &kArcher},
        {&researchSpearmanButton, &kSpearman},
        {&researchHalebardierButton, &kHalebardier},
        {&researchCavaleryButton, &kCavalery},
        {&researchHeavyInfantryButton, &kHeavyInfantry},
        {&researchTwohandedswordsmanButton, &kTwohandedSwordsman},
        {&researchKnightButton, &kKnight},
    };
    // The price test is inclusive: with 1100 silver and nothing researched, the footman (150),
    // archer (550) and spearman (1100) answer, while cavalry at 1800 does not.
    for (auto [button, research] : rows)
        SetInteractable(*button, silver >= research->silver && SaveStore::GetInt(research->flag) == 0);
}
