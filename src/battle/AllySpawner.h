#pragma once
// The player's deployment bar: one control per kind; a press spends the equipped tier's price from the
// battle's command point pool and creates a squad of three at the friendly spawn points. The same bar
// serves every battle that deploys the city's army; the pool belongs to the scene's manager.
#include <array>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class AllySpawner : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    std::vector<Template> infantryPrefab, spearmanPrefab, archerPrefab, magePrefab, cavaleryPrefab;
    std::array<Ref<GameObject>, 3> friendlySpawnPoint;
    float infantryCost = 99999, spearmanCost = 999999, cavalryCost = 999999, mageCost = 999999,
          archerCost = 999999;
    Ref<Button> infatryButton, spearmanButton, cavalryButton, mageButton, archerButton;
    float commandPoints = 0;
    bool itsActive = false;
    Ref<AudioSource> m_MyAudioSource;
    AudioClip spawn;
    int infantrySpawnIndex = 0, spearmanSpawnIndex = 0, archerSpawnIndex = 0, mageSpawnIndex = 0,
        cavalrySpawnIndex = 0;

    void Start() override;
    void Update() override;

    void SpawnInfantry();
    void SpawnSpearman();
    void SpawnArcher();
    void SpawnMage();
    void SpawnCavalery();
    void GetUnitSpawnIndex();

    // The dungeon's unit cap sets all five controls at once.
    void SetButtonsInteractable(bool interactable);

private:
    void CheckIfCanSpawnUnit();
    void Deploy(const std::vector<Template>& prefabs, int spawnIndex, float cost);
};
