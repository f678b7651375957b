#include "military/HeroLevel.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
int Level() { return SaveStore::GetInt(Keys::HeroLevel); }
int Exp() { return SaveStore::GetInt(Keys::HeroLevelExp); }

float ExpRatio() { return static_cast<float>(Exp()) / static_cast<float>(HeroLevel::RequiredExp(Level())); }
}  // namespace

int HeroLevel::RequiredExp(int level) { return Accounts::Saturate(25 * static_cast<int64_t>(level) + 100); }
int HeroLevel::Health(int level) { return Accounts::Saturate(9 * static_cast<int64_t>(level) + 60); }
float HeroLevel::Attack(int level) { return 2.5f * static_cast<float>(level) + 6; }

void HeroLevel::OnEnable() {
    ShowKingStats();
    LevelUp();
    ShowLevelProgress();
}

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

int HeroLevel::ApplyLevelUps() {
    int gained = 0;
    // Strictly above: at exactly the requirement the king waits for one more point of experience.
    for (int exp = Exp(), level = Level(); exp > RequiredExp(level); exp = Exp(), level = Level()) {
        Accounts::Spend(Keys::HeroLevelExp, RequiredExp(level));
        Accounts::Add(Keys::HeroLevel, 1);
        ShowKingStats();
        AddSkillPoint();
        ++gained;
    }
    return gained;
}

void HeroLevel::ShowLevel() {
    SetText(levelText, "Level: " + std::to_string(Level()));
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateHeroLevel();
}

void HeroLevel::AddSkillPoint() {
    Accounts::Add(Keys::SkillPoints, 1);
    Log("added skill point");
    GetSkillPointAmount();
}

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
