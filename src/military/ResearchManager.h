#pragma once
// The castle mode's research: each of eight soldier kinds is researched once with silver, and its flag
// lets the castle battle and the hero raid deploy it. The operations check neither the price nor an
// earlier research; each control answers while "Silver" covers its price and its kind is unresearched.
#include <vector>

#include "core/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class ResearchManager : public Component {
public:
    Ref<Button> researchFootmanButton, researchArcherButton, researchSpearmanButton,
        researchHalebardierButton, researchCavaleryButton, researchHeavyInfantryButton,
        researchTwohandedswordsmanButton, researchKnightButton;
    std::vector<Ref<Button>> researchButton;
    // The castle manager whose silver pays; the scene's single instance when not set.
    Ref<GameManager> gameManager;

    struct Research {
        const char* flag;
        int silver;
    };
    // By castle roster index 1 (footman) to 8 (knight).
    static constexpr Research kFootman{Keys::CastleResearch[1], 150};
    static constexpr Research kArcher{Keys::CastleResearch[2], 550};
    static constexpr Research kSpearman{Keys::CastleResearch[3], 1100};
    static constexpr Research kHalebardier{Keys::CastleResearch[4], 3600};
    static constexpr Research kCavalery{Keys::CastleResearch[5], 1800};
    static constexpr Research kHeavyInfantry{Keys::CastleResearch[6], 4000};
    static constexpr Research kTwohandedSwordsman{Keys::CastleResearch[7], 3200};
    static constexpr Research kKnight{Keys::CastleResearch[8], 8000};

    void Update() override;

    void ResearchFootman();
    void ResearchArcher();
    void ResearchSpearman();
    void ResearchHalebardier();
    void ResearchCavalery();
    void ResearchHeavyinfantry();
    void ResearchTwohandedswordsman();
    void ResearchKnight();

private:
    void Buy(const Research& research);
};
