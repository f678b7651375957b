/*
 * Consent is settled in steps: a scripted answer goes straight to Ask, otherwise the stored answer
 * counts, then the region, and what is still Unknown is put to the player. UpdateConsentState
 * skips these steps and asks at once. Both share the stored entry, which Ask writes before it
 * calls back and Remembered reads.
 */
#include "services/ConsentController.h"

#include <utility>

#include "platform/SaveStore.h"
#include "services/GDPRInfo.h"

void ConsentController::SetPrivacyPolicyURL(const std::string& url) { Consent::SetPrivacyPolicyUrl(url); }

bool ConsentController::IsConsentApplicable() const {
    return GDPRInfo::CreateFromJSON(Consent::RegionAnswer()).isApplicable();
}

ConsentState ConsentController::Remembered() {
    // Text that matches neither name counts as unanswered.
    std::string text = SaveStore::GetString(kRememberedKey);
    if (text == ConsentStateName(ConsentState::Personalized)) return ConsentState::Personalized;
    if (text == ConsentStateName(ConsentState::Non_Personalized)) return ConsentState::Non_Personalized;
    return ConsentState::Unknown;
}

void ConsentController::Ask(std::function<void(ConsentState)> answer) {
    Consent::AskPlayer([answer = std::move(answer)](ConsentState state) {
        // "Unknown" is no answer: the question stays open for the next start.
        if (state != ConsentState::Unknown) SaveStore::SetString(kRememberedKey, ConsentStateName(state));
        if (answer) answer(state);
    });
}

void ConsentController::GetConsentState(std::function<void(ConsentState)> answer) {
    if (Consent::scriptedAnswer()) {
        Ask(std::move(answer));
        return;
    }
    ConsentState known = Remembered();
    // Personalized from the region is not stored, so a player who later starts where consent is
    // required still gets the question.
    if (known == ConsentState::Unknown && !IsConsentApplicable()) known = ConsentState::Personalized;
    if (known != ConsentState::Unknown) {
        Consent::Post([answer = std::move(answer), known] {
            if (answer) answer(known);
        });
        return;
    }
    Ask(std::move(answer));
}

void ConsentController::UpdateConsentState(std::function<void(ConsentState)> answer) {
    Ask(std::move(answer));
}
