#pragma once
// The game's side of the consent service: learns from the region answer whether consent is needed,
// asks the player once where it is, remembers the answer under "AdsConsent" ("Personalized" or
// "Non_Personalized") and asks again when the player opens the privacy entry.
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "platform/Consent.h"

class ConsentController : public Singleton<ConsentController> {
public:
    static constexpr const char* kTypeName = "ConsentController";
    static constexpr const char* kRememberedKey = "AdsConsent";

    void SetPrivacyPolicyURL(const std::string& url);
    // The player's answer: the remembered one, else (where consent is required) the dialog's; where
    // it is not required, personalised ads are allowed without asking. Always by callback, on a later
    // frame. A scripted answer of the service (tests, the driver) wins over a remembered one.
    void GetConsentState(std::function<void(ConsentState)> answer);
    // Asks the player again, wherever they are, and remembers a definite answer.
    void UpdateConsentState(std::function<void(ConsentState)> answer);
    bool IsConsentApplicable() const;

    // The remembered answer; Unknown when the player has not answered yet.
    static ConsentState Remembered();

private:
    void Ask(std::function<void(ConsentState)> answer);
};
