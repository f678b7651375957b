// scenes/FightTutorial.cpp — the first gate defence's tutorial: an advisor's panel in the middle of the
// field, where neither the preparation screen's controls (ways out and the start at the top, the deck
// at the bottom) nor the fight's (gate, wave and speeds at the top, deployment at the bottom) stand;
// and an overlay in front of each real control the tutorial leads to, in its very place either way up,
// bound to the tutorial's step and to what the real control does.
#include "scenes/FightTutorial.h"

#include <string>

#include "battle/AllySpawner.h"
#include "battle/FightManager.h"
#include "battle/FightSceneTutorial.h"
#include "military/DeckSelector.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "scenes/TutorialPointer.h"

namespace {

// The advisor's panel, beside the field's action (the enemy's way in, and the ground between the rally
// banner and the wall where the two sides meet): landscape on the left between the ways out and the
// deck; upright below the ways out, over the announcement of the coming enemy (which the first
// defence's advisor tells of anyway) and left of the speed controls' column.
constexpr Box kPanelBox{{0, 0}, {24, 300}, {780, 400}};
constexpr Box kPortraitPanelBox{{0, 1}, {24, -250}, {872, 400}};

// Overlays look like the controls they stand for, in the tutorial's gold so the eye finds them.
constexpr Color kOverlayColor{0.78f, 0.58f, 0.12f, 1};

template <class T>
T* Root(Scene& scene, const std::string& name) {
    for (const auto& root : scene.roots())
        if (root->name == name) return root->Get<T>();
    return nullptr;
}

// An overlay in front of `real`: a sibling made after it (so drawn over it), with its place in both
// orientations, hidden until the tutorial shows it.
GameObject* Overlay(GameObject* real, const std::string& name, const std::string& caption,
                    const std::string& label, std::function<void()> operation) {
    if (!real || !real->parent()) return nullptr;
    const UiRect* place = real->Get<UiRect>();
    Button& button = AddButton(*real->parent(), name, caption, {}, label, std::move(operation));
    GameObject& overlay = button.gameObject();
    if (place) RectPlace::Of(*place).ApplyTo(*overlay.Get<UiRect>());
    if (const OrientedBox* oriented = real->Get<OrientedBox>()) {
        OrientedBox& copy = overlay.Add<OrientedBox>();
        copy.landscape = oriented->landscape;
        copy.portrait = oriented->portrait;
    }
    overlay.Get<Image>()->color = kOverlayColor;
    if (Text* text = overlay.Get<Text>()) text->fontSize = 40;
    overlay.SetActive(false);
    return &overlay;
}

}  // namespace

void AddFightSceneTutorial(Scene& scene, GameObject& fightCanvas) {
    auto* tutorial = Root<FightSceneTutorial>(scene, "FightSceneTutorial");
    if (!tutorial) return;
    Ref<FightSceneTutorial> self(*tutorial);
    Ref<FightManager> fight(Root<FightManager>(scene, "FightManager"));
    Ref<DeckSelector> deck(Root<DeckSelector>(scene, "DeckSelector"));
    Ref<AllySpawner> ally(Root<AllySpawner>(scene, "AllySpawner"));
    auto find = [&](const char* path) { return fightCanvas.Find(path); };

    GameObject* prep = find("NeutralPanel");
    GameObject* fightPanel = find("FightPanel");
    GameObject* infantrySlot = find("NeutralPanel/UnitSelectionContainer/UnitSelectionButtons/InfantrySlot");
    GameObject* spearmanSlot = find("NeutralPanel/UnitSelectionContainer/UnitSelectionButtons/SpearmanSlot");
    GameObject* infantryMenu = find("NeutralPanel/UnitSelectionContainer/InfantrySelectionMenu");
    GameObject* spearmanMenu = find("NeutralPanel/UnitSelectionContainer/SpearmanSelectionMenu");
    GameObject* infantryTier1 = infantryMenu ? infantryMenu->Find("InfantryTier1") : nullptr;
    GameObject* spearmanTier1 = spearmanMenu ? spearmanMenu->Find("SpearmanTier1") : nullptr;
    GameObject* toCity = find("NeutralPanel/ToCityButton");
    GameObject* start = find("NeutralPanel/StartFightButton");
    GameObject* deployInfantry = find("FightPanel/SpawnInfantry");

    auto ref = [](GameObject* o) { return o ? Ref<GameObject>(o) : Ref<GameObject>(); };
    tutorial->neutralPanel = ref(prep);
    tutorial->fightPanel = ref(fightPanel);
    tutorial->infantrySelectionMenu = ref(infantryMenu);
    tutorial->spearmanSelectionMenu = ref(spearmanMenu);
    tutorial->realInfantrySelectionMenuButton = ref(infantrySlot);
    tutorial->realSpearmanSelectionMenuButton = ref(spearmanSlot);
    tutorial->realReturnToCityButton = ref(toCity);
    tutorial->realEquipInfantryButton = ref(infantryTier1);
    tutorial->realequipSpearmanButton = ref(spearmanTier1);
    tutorial->realStartAttackButton = ref(start);
    tutorial->equipInfantryTransform = ref(infantryTier1);
    tutorial->equipSpearmanTransform = ref(spearmanTier1);

    // What the overlays stand for. A menu opened by the tutorial keeps its place until the equip: its
    // own "Done" would close it under the overlay the tutorial waits for.
    auto openMenu = [deck](void (DeckSelector::*open)()) {
        return [deck, open] {
            DeckSelector* d = deck.get();
            if (!d) return;
            (d->*open)();
            if (d->closeUnitMenusButton) d->closeUnitMenusButton->SetActive(false);
        };
    };
    tutorial->openInfantryMenu = openMenu(&DeckSelector::OpenInfantrySelectionMenu);
    tutorial->openSpearmanMenu = openMenu(&DeckSelector::OpenSpearmanSelectionMenu);
    tutorial->equipFirstInfantry = [deck] {
        if (deck) deck->EquipInfantry(1);
    };
    tutorial->equipFirstSpearman = [deck] {
        if (deck) deck->EquipSpearman(1);
    };
    tutorial->startFight = On(fight, &FightManager::StartFight);
    tutorial->deployInfantry = On(ally, &AllySpawner::SpawnInfantry);
    tutorial->goToCity = On(fight, &FightManager::GoToCity);
    tutorial->addCommandPoints = [fight](int points) {
        if (fight) fight->AddCommandPoints(points);
    };

    auto overlay = [&](GameObject* real, const char* name, const char* caption,
                       void (FightSceneTutorial::*operation)()) {
        return ref(Overlay(real, name, caption, Ui::Label("FightSceneTutorial", name), On(self, operation)));
    };
    tutorial->selectInfantryUnitButton = overlay(infantrySlot, "HideSelectInfantryMenuButton", "Infantry",
                                                 &FightSceneTutorial::HideSelectInfantryMenuButton);
    tutorial->selectSpearmanUnitButton = overlay(spearmanSlot, "HideSelectedSpearmanMenu", "Spearmen",
                                                 &FightSceneTutorial::HideSelectedSpearmanMenu);
    tutorial->equipInfantryButton =
        overlay(infantryTier1, "EquipInfantry", "Equip Infantry I", &FightSceneTutorial::EquipInfantry);
    tutorial->equipSpearmanButton =
        overlay(spearmanTier1, "EquipSpearman", "Equip Spearman I", &FightSceneTutorial::EquipSpearman);
    tutorial->startFightButton =
        overlay(start, "HideStartAttackButton", "Defend!", &FightSceneTutorial::HideStartAttackButton);
    tutorial->recruit1infantryButton =
        overlay(deployInfantry, "Recruit1Infantry", "Infantry", &FightSceneTutorial::Recruit1Infantry);
    tutorial->returnToCityButton =
        overlay(toCity, "BackToCity", "Back to the city", &FightSceneTutorial::BackToCity);

    // The advisor's layer over the fight's screens; it steps aside for the result and pause panels.
    GameObject& layer = AddCanvas(scene, "FightTutorialCanvas");
    layer.Add<TutorialLayer>().screenCanvas = Ref<GameObject>(fightCanvas);
    GameObject& panel =
        InPortrait(AddImage(layer, "TutorialPanel", kPanelBox, Palette::Parchment, "panel").gameObject(),
                   kPortraitPanelBox);
    Image& figure =
        AddImage(panel, "AdvisorFigure", {{0, 1}, {24, -24}, {120, 120}}, {0.36f, 0.22f, 0.45f, 1}, "circle");
    figure.raycastTarget = false;
    AddText(figure.gameObject(), "AdvisorFace", "A", {{0.5f, 0.5f}, {0, 0}, {120, 120}}, 72, Palette::Gold)
        .bold = true;
    Text& line = AddText(panel, "AdvisorText", "", {{0, 1}, {168, -24}, {588, 340}}, 36, Palette::Ink,
                         TextAlign::UpperLeft);
    InPortrait(line, {{0, 1}, {168, -24}, {680, 300}});
    tutorial->advisorText = Ref<Text>(line);
    Button& next = AddButton(panel, "Continue", "Continue", {{1, 0}, {-24, 24}, {300, kFingertip}},
                             "FightSceneTutorial.Interact", On(self, &FightSceneTutorial::Interact));
    next.gameObject().SetActive(false);
    tutorial->interactButton = Ref<GameObject>(next.gameObject());
    panel.SetActive(false);
    tutorial->tutorialPanel = Ref<GameObject>(panel);

    GameObject& frame = AddGroup(layer, "TutorialPointer");
    frame.Add<UiRect>().Stretch();
    auto& pointer = frame.Add<TutorialPointer>();
    pointer.Build();
    pointer.target = [self]() -> GameObject* { return self ? self->NextControl() : nullptr; };
}
