#include "scenes/AllScenes.h"

#include "core/Vocabulary.h"

void RegisterAllScenes(Runtime& runtime) {
    runtime.Register(Scenes::Start, BuildStartScene);
    runtime.Register(Scenes::City, CitySceneSteps());
    runtime.Register(Scenes::Campaign, BuildCampaignScene);
    runtime.Register(Scenes::FightScene, FightSceneSteps());
    runtime.Register(Scenes::InvasionScene, BuildInvasionScene);
    runtime.Register(Scenes::DungeonScene, BuildDungeonScene);
    runtime.Register(Scenes::MonsterHuntScene, BuildMonsterHuntScene);
    runtime.Register(Scenes::CastleScene, BuildCastleScene);
    runtime.Register(Scenes::WorldMap, BuildWorldMapScene);
    runtime.Register(Scenes::VillageScene, BuildVillageScene);
    runtime.Register(Scenes::Trailer, BuildTrailerScene);
}
