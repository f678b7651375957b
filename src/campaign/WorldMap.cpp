/*
 * Keeps the map's silver display current and pays the castle's tax at intervals. Update reads the
 * silver from the store just before CollectTaxes adds to it, so changes made elsewhere since the
 * last frame are kept. The registered instance is what a village falls back on for the panel lock
 * and the button sound.
 */
#include "campaign/WorldMap.h"

#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "services/MainMenu.h"

void WorldMap::Awake() { RegisterInstance(instance, *this); }

void WorldMap::Start() {
    // After a castle loss the clock runs at 0.3; the map sets it back as every scene's manager does.
    Time::SetTimeScale(1);
    if (!audioSource) audioSource = gameObject().Get<AudioSource>();
    // Read once, so a tax amount changed later counts from the next time the map starts.
    taxMoney = SaveStore::GetInt(Keys::TaxAmount);
    Log("tax amount: ", taxMoney);
}

void WorldMap::Update() {
    silver = SaveStore::GetInt(Keys::Silver);
    SetText(silverText, std::to_string(silver));
    timeTillTax -= Time::deltaTime();
    if (timeTillTax <= 0) CollectTaxes();
}

void WorldMap::CollectTaxes() {
    // Summed in 64 bits so that a large balance cannot overflow before Saturate brings it back
    // into int range.
    SaveStore::SetInt(Keys::Silver, Accounts::Saturate(static_cast<int64_t>(silver) + taxMoney));
    timeTillTax = 30;
    Log("taxes have been collected");
}

void WorldMap::ToCastle() {
    PlayButtonAudio();
    SceneManager::LoadScene(Scenes::CastleScene);
}

// This method hides the global name it shares, hence the leading :: in the call.
void WorldMap::MainMenu() {
    PlayButtonAudio();
    ::MainMenu::Open();
}

void WorldMap::PlayButtonAudio() {
    if (AudioSource* source = audioSource.get(); source && !buttonAudio.empty())
        source->PlayOneShot(buttonAudio, 0.4f);
}
