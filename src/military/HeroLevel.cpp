#include "military/HeroLevel.h"

#include <algorithm>
#include <cstdint>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
// The king starts at level 1 and only ever rises: a stored level below that (a store edited by hand)
// is played as level 1, without rewriting it.
int Level() { return std::max(1, SaveStore::GetInt(Keys::HeroLevel)); }
int Exp() { return SaveStore::GetInt(Keys::HeroLevelExp); }

float ExpRatio() { return static_cast<float>(Exp()) / static_cast<float>(HeroLevel::RequiredExp(Level())); }
}  // namespace

// The product is formed in 64 bits, so a very high level cannot overflow before Saturate turns it
// back into an int.
int HeroLevel::RequiredExp(int level) { return Accounts::Saturate(25 * static_cast<int64_t>(level) + 100); }
int HeroLevel::Health(int level) { return Accounts::Saturate(9 * static_cast<int64_t>(level) + 60); }
float HeroLevel::Attack(int level) { return 2.5f * static_cast<float>(level) + 6; }

void HeroLevel::OnEnable() {
    ShowKingStats();
    LevelUp();
    ShowLevelProgress();
}

// The gain must be stored first, because ShowLevelProgress reads it back from the save and applies
// any level it pays for.
void HeroLevel::AddExp(int amount) {
    Accounts::Add(Keys::HeroLevelExp, amount);
    ShowLevelProgress();
}

void HeroLevel::ShowLevelProgress() {
    int exp = Exp(), level = Level();
    SetText(levelExpText, std::to_string(exp) + " / " + std::to_string(RequiredExp(level)));
    float ratio = ExpRatio();
    SetFill(progressImage, ratio);
    Log("expratio:", ratio);
    // A level gained here leaves the figures just shown out of date: show the new ones.
    if (ApplyLevelUps() > 0) {
        SetText(levelExpText, std::to_string(Exp()) + " / " + std::to_string(RequiredExp(Level())));
        SetFill(progressImage, ExpRatio());
    }
    // Runs even when no level was gained, so the level text and the city are refreshed on each
    // call.
    ShowLevel();
}

void HeroLevel::SetHeroExpRatio() { SetFill(heroHpRatioImage, ExpRatio()); }

void HeroLevel::ShowKingStats() {
    int level = Level();
    SetText(kingHealth, std::to_string(Health(level)));
    SetText(kingAttack, Ui::FormatFloat(Attack(level)));
    GetSkillPointAmount();
}

void HeroLevel::LevelUp() {
    ApplyLevelUps();
    ShowLevel();
}

int64_t HeroLevel::ExpForLevels(int level, int64_t levels) {
    // The requirements of levels level .. level + levels - 1: 25 × (sum of the levels) + 100 × levels.
    return 25 * (levels * level + levels * (levels - 1) / 2) + 100 * levels;
}

int64_t HeroLevel::LevelsGained(int exp, int level) {
    // A level is gained while the experience left is strictly above the next requirement, which is
    // to say while the experience is above the requirements of every level so far and the next one
    // together: the largest n with ExpForLevels(level, n) < exp. The requirements only grow, so a
    // binary search over n finds it; no level is taken past the 32-bit range.
    if (level < 1) level = 1;
    int64_t low = 0, high = std::min<int64_t>(int64_t{INT32_MAX} - level, exp / 125 + 1);
    while (low < high) {
        int64_t mid = low + (high - low + 1) / 2;
        if (ExpForLevels(level, mid) < exp)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

int HeroLevel::ApplyLevelUps() {
    // Strictly above: at exactly the requirement the king waits for one more point of experience. The
    // end state is worked out at once and written as one operation, however many levels a great store
    // of experience is worth: one store round per level took billions of rounds for an absurd value.
    const int exp = Exp(), level = Level();
    const int64_t gained = LevelsGained(exp, level);
    if (gained == 0) return 0;
    const int points = SaveStore::GetInt(Keys::SkillPoints);
    {
        SaveStore::Operation op;
        Accounts::Spend(Keys::HeroLevelExp, ExpForLevels(level, gained));
        SaveStore::SetInt(Keys::HeroLevel, static_cast<int>(level + gained));
        Accounts::Add(Keys::SkillPoints, gained);
    }
    // The same lines as a level at a time says them: the points before and after each one.
    for (int64_t i = 0; i < gained; ++i) {
        Log("skillpoints: ", Accounts::Saturate(points + i));
        Log("added skill point");
        Log("skillpoints: ", Accounts::Saturate(points + i + 1));
    }
    const int now = Level();
    SetText(kingHealth, std::to_string(Health(now)));
    SetText(kingAttack, Ui::FormatFloat(Attack(now)));
    SetText(skillPointsText, std::to_string(SaveStore::GetInt(Keys::SkillPoints)));
    return static_cast<int>(std::min<int64_t>(gained, INT32_MAX));
}

// The city shows the level too, so it is told here; where there is no city, only the label
// changes.
void HeroLevel::ShowLevel() {
    SetText(levelText, "Level: " + std::to_string(Level()));
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateHeroLevel();
}

void HeroLevel::AddSkillPoint() {
    Accounts::Add(Keys::SkillPoints, 1);
    Log("added skill point");
    GetSkillPointAmount();
}

// Returns nothing despite its name: it reads the stored points and shows them.
void HeroLevel::GetSkillPointAmount() {
    int points = SaveStore::GetInt(Keys::SkillPoints);
    SetText(skillPointsText, std::to_string(points));
    Log("skillpoints: ", points);
}

void HeroLevel::ShowSkillpointInfo() {
    if (skillpointInfoPanel) skillpointInfoPanel->SetActive(true);
    if (heroPanel) heroPanel->SetActive(false);
}

void HeroLevel::ReturnToHeroPanel() {
    if (heroPanel) heroPanel->SetActive(true);
    if (skillpointInfoPanel) skillpointInfoPanel->SetActive(false);
}
