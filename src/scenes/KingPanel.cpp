// scenes/KingPanel.cpp — the king's panel over the city: level, experience toward the next level,
// health, attack and skill points, a page on what skill points are, and the experience bar in the
// resource bar's king control.
#include <string>

#include "city/CityBuilder.h"
#include "military/HeroLevel.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "scenes/Progression.h"

namespace {

// A page under the title; upright it takes the taller sheet.
constexpr Box kPage{{0.5f, 0}, {0, 20}, {1452, 700}};
constexpr Box kPortraitPage{{0.5f, 0}, {0, 20}, {1000, 1400}};

// The experience bar: wide enough that a single point shows on the way to a high level.
constexpr Color kBarTrack{0.3f, 0.22f, 0.14f, 0.6f};
constexpr Color kExpColor{0.35f, 0.65f, 0.95f, 1};

// A caption and its value on one line: "Health:  69", reading across the middle.
Text& AddFigure(GameObject& page, const std::string& name, const std::string& caption, float y,
                float portraitY) {
    InPortrait(AddText(page, name + "Caption", caption, {{0.5f, 1}, {-250, y}, {480, 64}}, 40, Palette::Ink,
                       TextAlign::MiddleRight),
               {{0.5f, 1}, {-230, portraitY}, {440, 64}});
    return InPortrait(
        AddText(page, name, "", {{0.5f, 1}, {250, y}, {480, 64}}, 44, Palette::Wood, TextAlign::MiddleLeft),
        {{0.5f, 1}, {230, portraitY}, {440, 64}});
}

// A filled bar over its track; the fill takes no presses.
Image& AddFillBar(GameObject& parent, const std::string& name, const Box& box, const Box& portrait,
                  Color color) {
    Image& track = InPortrait(AddImage(parent, name + "Track", box, kBarTrack, ""), portrait);
    track.raycastTarget = false;
    Image& fill = AddImage(track.gameObject(), name, {}, color, "");
    fill.gameObject().Get<UiRect>()->Stretch();
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    return fill;
}

}  // namespace

void AddKingPanel(CityContext& city) {
    GameObject& panel = city.kingCanvas;
    GameObject& sheet = SheetOf(panel);
    HeroLevel& hero = panel.Add<HeroLevel>();
    HeroLevel::instance = Ref<HeroLevel>(hero);
    Ref<HeroLevel> self(hero);

    GameObject& stats = InPortrait(AddUi(sheet, "HeroPanel", kPage), kPortraitPage);
    hero.heroPanel = Ref<GameObject>(stats);
    hero.levelText =
        Ref<Text>(InPortrait(AddText(stats, "LevelText", "Level: 1", {{0.5f, 1}, {0, -40}, {800, 80}}, 60),
                             {{0.5f, 1}, {0, -80}, {800, 80}}));
    hero.levelText->bold = true;
    hero.progressImage = Ref<Image>(AddFillBar(stats, "ExpBar", {{0.5f, 1}, {0, -150}, {1000, 48}},
                                               {{0.5f, 1}, {0, -220}, {900, 48}}, kExpColor));
    hero.levelExpText = Ref<Text>(InPortrait(
        AddText(stats, "LevelExpText", "0 / 125", {{0.5f, 1}, {0, -210}, {800, 60}}, 40, Palette::Wood),
        {{0.5f, 1}, {0, -290}, {800, 60}}));
    LeadWithIcon(*hero.levelExpText, "experience");
    // The king's crown beside his level (upright, under his figures).
    InPortrait(AddIcon(stats, "KingFigure", "king", {{0.5f, 1}, {-600, -110}, {170, 170}}),
               {{0.5f, 1}, {0, -980}, {220, 220}});
    hero.kingHealth = Ref<Text>(AddFigure(stats, "KingHealth", "Health:", -300, -420));
    hero.kingAttack = Ref<Text>(AddFigure(stats, "KingAttack", "Attack:", -370, -510));
    hero.skillPointsText = Ref<Text>(AddFigure(stats, "SkillPoints", "Skill points:", -440, -600));
    LeadWithIcon(*hero.skillPointsText, "SkillPoints");
    InPortrait(AddButton(stats, "SkillPointInfoButton", "About skill points",
                         {{0.5f, 0}, {0, 20}, {560, kFingertip}}, "HeroLevel.ShowSkillpointInfo",
                         Call(self, &HeroLevel::ShowSkillpointInfo)),
               {{0.5f, 1}, {0, -720}, {640, kFingertip}});

    GameObject& info = InPortrait(AddUi(sheet, "SkillPointInfoPanel", kPage), kPortraitPage);
    hero.skillpointInfoPanel = Ref<GameObject>(info);
    InPortrait(
        AddText(info, "SkillPointInfo",
                "The king gains a skill point with every level. Keep them: the king's skills are still "
                "being trained, and every point counts once they are ready.",
                {{0.5f, 1}, {0, -80}, {1200, 300}}, 44),
        {{0.5f, 1}, {0, -120}, {920, 500}});
    InPortrait(AddButton(info, "ReturnToHeroPanel", "Back", {{0.5f, 0}, {0, 20}, {420, kFingertip}},
                         "HeroLevel.ReturnToHeroPanel", Call(self, &HeroLevel::ReturnToHeroPanel)),
               {{0.5f, 0}, {0, 40}, {520, kFingertip}});
    info.SetActive(false);

    // The king control in the resource bar shows the experience toward the next level along its foot.
    if (GameObject* king = city.gameplayPanel.Find("ResourceBar/KingButton")) {
        Box foot{{0.5f, 0}, {0, 10}, {176, 14}};
        hero.heroHpRatioImage = Ref<Image>(AddFillBar(*king, "HeroExpRatio", foot, foot, kExpColor));
    }

    city.cityBuilder.heroLevel.ShowLevelProgress = Call(self, &HeroLevel::ShowLevelProgress);
    city.cityBuilder.heroLvel.SetHeroExpRatio = Call(self, &HeroLevel::SetHeroExpRatio);
}
