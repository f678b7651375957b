/*
 * Binds each scene name from the vocabulary to the code that builds it, in a single call on the
 * runtime.
 */
#include "scenes/AllScenes.h"

#include "core/Vocabulary.h"

void RegisterAllScenes(Runtime& runtime) {
    runtime.Register(Scenes::Start, BuildStartScene);
    // The parentheses matter: this call runs during registration and hands over the finished list
    // of steps, while plain builders are passed uncalled.
    runtime.Register(Scenes::City, CitySceneSteps());
    runtime.Register(Scenes::Campaign, BuildCampaignScene);
    runtime.Register(Scenes::FightScene, FightSceneSteps());
    runtime.Register(Scenes::InvasionScene, BuildInvasionScene);
    runtime.Register(Scenes::DungeonScene, BuildDungeonScene);
    runtime.Register(Scenes::MonsterHuntScene, BuildMonsterHuntScene);
    runtime.Register(Scenes::Trailer, BuildTrailerScene);
    // Placeholders until each scene's own content lands; each replaces its line here.
    for (const char* name : {Scenes::WorldMap, Scenes::VillageScene, Scenes::CastleScene})
        runtime.Register(name, BuildPlaceholderScene);
}
