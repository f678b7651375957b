#include "battle/CastleHero.h"

#include <algorithm>

#include "battle/Healthscript.h"
#include "battle/PlayerInfantry.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

namespace {
// The castle hero's first-run figures, which their readers pass as their defaults.
constexpr int kHealth = 40, kDamage = 6, kRegeneration = 2;
}  // namespace

int CastleHero::Health() { return SaveStore::GetInt(Keys::KingHealth, kHealth); }
int CastleHero::Damage() { return SaveStore::GetInt(Keys::KingDamage, kDamage); }
int CastleHero::Regeneration() { return SaveStore::GetInt(Keys::HeroRegen, kRegeneration); }

void CastleHero::Apply() {
    applied = true;
    regenCountdown = regenTime;
    // A hand-edited save's zero or negative health would leave a hero that is dead on arrival: one point
    // at least.
    if (Healthscript* health = gameObject().Get<Healthscript>())
        health->SetMaxHealth(static_cast<float>(std::max(1, Health())));
    if (PlayerInfantry* fighter = gameObject().Get<PlayerInfantry>())
        fighter->damage = static_cast<float>(std::max(0, Damage()));
}

void CastleHero::Update() {
    if (!applied) Apply();
    Healthscript* health = gameObject().Get<Healthscript>();
    if (!health || health->currentHealth <= 0) return;  // the fallen do not heal
    regenCountdown -= Time::deltaTime();
    if (regenCountdown > 0) return;
    regenCountdown += regenTime;
    health->Heal(static_cast<float>(Regeneration()));
}
