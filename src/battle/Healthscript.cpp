/*
 * Start chooses a full health from the linked behaviour and the saved levels, then fills the unit
 * to it. Later changes through TakeDamage, Heal and SetMaxHealth are followed by RefreshBar, which
 * derives one ratio for both bars. A hit that uses up the health goes on to Die, which passes the
 * death to the linked behaviours.
 */
#include "battle/Healthscript.h"

#include <algorithm>
#include <cmath>

#include "battle/ArcherScript.h"
#include "battle/BattleHost.h"
#include "battle/EnemyInfantry.h"
#include "battle/FloatingText.h"
#include "battle/PlayerInfantry.h"
#include "battle/Ram.h"
#include "campaign/Monster.h"
#include "campaign/Skeleton.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace {
// The blacksmith's health level key of a kind, or null for kinds the blacksmith does not train.
const char* HealthLevelKey(const std::string& kind) {
    for (const RosterKeys::Kind& roster : RosterKeys::City)
        if (kind == roster.unitType) return roster.healthLevel;
    return nullptr;
}
bool IsMeleeKind(const std::string& kind) {
    return kind == UnitKinds::Infantry || kind == UnitKinds::Spearman || kind == UnitKinds::Cavalry;
}
bool IsRangedKind(const std::string& kind) { return kind == UnitKinds::Archer || kind == UnitKinds::Mage; }
}  // namespace

float Healthscript::CounterFactor(const std::string& target, const std::string& attacker) {
    // The factor belongs to the pair, not to one side: cavalry hitting a spearman deals half,
    // while a spearman hitting cavalry deals double.
    if (attacker == UnitKinds::Cavalry) {
        if (target == UnitKinds::Infantry) return 1.25f;
        if (target == UnitKinds::Spearman) return 0.5f;
        if (target == UnitKinds::Archer || target == UnitKinds::Mage) return 1.4f;
    }
    if (target == UnitKinds::Cavalry) {
        if (attacker == UnitKinds::Spearman) return 2;
        if (attacker == UnitKinds::Archer || attacker == UnitKinds::Mage) return 0.5f;
    }
    return 1;
}

void Healthscript::Start() {
    if (!worldBar) worldBar = gameObject().Get<Look>();
    SetUpHealth();
    RefreshBar();
}

void Healthscript::SetUpHealth() {
    // Overwrites both values, so bonuses do not stack: where several cases below match, the last
    // one counts. A unit that matches none keeps the values it already has.
    auto set = [this](float amount) { _finalMaxHealth = currentHealth = amount; };
    // The king ignores maxHealth: level 10 gives 10 * 9 + 60 = 150.
    if (unitType == UnitKinds::King) set(static_cast<float>(SaveStore::GetInt(Keys::HeroLevel, 0)) * 9 + 60);
    if (playerInfantry && IsMeleeKind(unitType)) {
        int level = SaveStore::GetInt(HealthLevelKey(unitType), 0);
        healthLevel = static_cast<float>(level);
        set(maxHealth + maxHealth * (static_cast<float>(level) * 0.1f));
    }
    if (archerScript && IsRangedKind(unitType)) {
        int level = SaveStore::GetInt(HealthLevelKey(unitType), 0);
        healthLevel = static_cast<float>(level);
        float bonus = maxHealth * (static_cast<float>(level) * 0.1f);
        Log(unitType == UnitKinds::Archer ? "archer bonus hp: " : "mage bonus hp: ", bonus);
        set(maxHealth + bonus);
    }
    // The strength is a percentage, so a maximum of 50 at strength 120 becomes 60.
    if (enemyInfantry) set(maxHealth * static_cast<float>(BattleHost::StrengthPercent()) / 100);
    if (skeleton) {
        set(maxHealth + skeleton->bonusHealthPerLevel * static_cast<float>(BattleHost::EnemyWave()));
    }
    if (ram) {
        set(maxHealth * static_cast<float>(BattleHost::StrengthPercent()) / 100);
        if (BattleHost::Current() == BattleHost::Battle::GateDefence) {
            Log("ram max hp:", _finalMaxHealth);
            Log("ram current hp:", currentHealth);
        }
    }
}

void Healthscript::SetMaxHealth(float amount) {
    _finalMaxHealth = currentHealth = amount;
    RefreshBar();
}

void Healthscript::Heal(float amount) {
    // Written as a negated comparison so that a NaN amount is turned away together with zero and
    // negative ones.
    if (currentHealth <= 0 || !(amount > 0)) return;
    currentHealth = std::min(_finalMaxHealth, currentHealth + amount);
    RefreshBar();
}

void Healthscript::RefreshBar() {
    // A maximum of 0 gives an empty bar instead of a division by zero.
    healthRatio = _finalMaxHealth > 0 ? std::max(currentHealth / _finalMaxHealth, 0.f) : 0.f;
    if (Image* bar = hpBar.get()) bar->fillAmount = healthRatio;
    // At zero health the field bar gets -1, outside the 0 to 1 range, while hpBar gets a plain 0.
    if (Look* look = worldBar.get()) look->barFill = currentHealth > 0 ? healthRatio : -1;
}

void Healthscript::TakeDamage(float damage, const std::string& damageType) {
    // The factor is applied first, so the floating number and the health loss agree: 20 from a
    // spearman on cavalry shows and takes 40. An empty type skips the table.
    if (!damageType.empty()) damage *= CounterFactor(unitType, damageType);
    if (damageText && currentHealth > 0 && damage > 0) {
        GameObject& shown = damageText.Instantiate(gameObject().position(), {});
        if (FloatingText* text = shown.Get<FloatingText>())
            text->SetValue(static_cast<int>(std::lround(damage)));
    }
    // A further hit on a unit already at 0 also lands here and calls Die again, so a linked death
    // routine has to tolerate repeats; PlayerInfantry and Ram do so through their dead flag.
    if (currentHealth - damage <= 0) {
        currentHealth = 0;
        RefreshBar();
        Die();
        return;
    }
    currentHealth -= damage;
    RefreshBar();
}

void Healthscript::Die() {
    if (EnemyInfantry* e = enemyInfantry.get()) e->_Die();
    if (Ram* r = ram.get()) r->_Die();
    if (PlayerInfantry* p = playerInfantry.get()) p->_Die();
    if (ArcherScript* a = archerScript.get()) a->_Die();
    if (Skeleton* s = skeleton.get()) s->_Die();
    if (Monster* m = monster.get()) m->_Die();
}
