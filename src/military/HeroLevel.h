#pragma once
// The king's progress in the city game: experience from battles and chests fills a requirement that
// grows with the level (25 × level + 100); each time it is passed the king gains a level and a skill
// point, and keeps the surplus. Health and attack follow from the level alone.
#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class HeroLevel : public Component {
public:
    // The city's king display, set by the city scene when it makes it (the workshop's chests reach
    // AddExp through it). Empty outside the city.
    inline static Ref<HeroLevel> instance;

    Ref<Text> levelText, levelExpText, kingAttack, kingHealth, skillPointsText;
    Ref<Image> progressImage, heroHpRatioImage;  // both filled with the experience ratio
    Ref<GameObject> heroPanel, skillpointInfoPanel;

    // Opening the king panel.
    void OnEnable() override;

    void AddExp(int amount);
    void ShowLevelProgress();
    void SetHeroExpRatio();
    void ShowKingStats();
    void LevelUp();
    void ShowLevel();
    void AddSkillPoint();
    void GetSkillPointAmount();
    void ShowSkillpointInfo();
    void ReturnToHeroPanel();

    // The king's figures at level L.
    static int RequiredExp(int level);  // 25 × L + 100
    static int Health(int level);       // 9 × L + 60
    static float Attack(int level);     // 2.5 × L + 6
    // The experience the levels from L on take, `levels` of them (in 64 bits: no saturation).
    static int64_t ExpForLevels(int level, int64_t levels);
    // How many levels `exp` experience raises a king of level L (below 1 counts as 1).
    static int64_t LevelsGained(int exp, int level);

private:
    // Applies every pending level-up; the number of levels gained.
    int ApplyLevelUps();
};
