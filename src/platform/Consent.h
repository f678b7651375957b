#pragma once
// The consent service: our own simulated one. It knows the player's region answer (a JSON record that
// says whether consent is required there) and asks the player, with a full-screen dialog, whether ads
// may be personalised. Answers come back by callback on the main thread, in the input phase of a later
// frame, never from inside the call that asked.
//
// A scripted answer replaces the player: every question is answered with it, without a dialog. Like the
// web opener, the service starts headless, answering Unknown; a front end with a player in front of it
// turns the dialog on with SetScriptedAnswer(std::nullopt).
#include <functional>
#include <optional>
#include <string>

class Runtime;

// What the player allowed.
enum class ConsentState { Unknown = 0, Personalized = 1, Non_Personalized = 2 };
const char* ConsentStateName(ConsentState state);  // "Unknown", "Personalized", "Non_Personalized"

namespace Consent {

// The region answer as the service received it: a JSON object with the boolean field
// "is_request_in_eea_or_unknown". The simulated service answers {"is_request_in_eea_or_unknown":true}
// (the region cannot be told without a network) unless told otherwise.
std::string RegionAnswer();
void SetRegionAnswer(std::string json);

// The privacy policy shown in the dialog.
void SetPrivacyPolicyUrl(std::string url);
const std::string& privacyPolicyUrl();

// Asks the player; the answer arrives by callback. A question while the dialog is up replaces the
// waiting callback (the player answers once, for the latest asker).
void AskPlayer(std::function<void(ConsentState)> answer);
// Whether the dialog is up, and the player's answer to it (the dialog's two controls).
bool asking();
void Answer(ConsentState state);

// Runs call on the main thread in the next frame's input phase (for answers already known).
void Post(std::function<void()> call);

// Attaches the service to a new runtime: fresh state, its delivery system in the input phase.
void Install(Runtime& runtime);

// --- test API (tests and the scripted driver) ------------------------------------------------------
// The answer the service gives without a dialog (default Unknown); nothing: ask the player. A setting
// of the process, not of a runtime: it survives a new runtime, so the driver may set it before the
// game starts, and tests that change it put it back.
void SetScriptedAnswer(std::optional<ConsentState> state);
std::optional<ConsentState> scriptedAnswer();

}  // namespace Consent
