#pragma once
// The director of a trailer: it holds the two cues the scripted sequence runs on (the enemy's march,
// the peasants' flight) and switches the placed allies on half a second after the scene starts.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"

class TrailerSceneManager : public Component {
public:
    // One per scene; a copy that wakes while the slot holds a live one removes itself.
    inline static Ref<TrailerSceneManager> instance;

    bool peasantsStartRunning = false;
    bool enemyStartMoving = false;
    std::vector<Ref<GameObject>> allies;  // placed inactive; shown at 0.5 s

    void Awake() override;
    void Start() override;
    void MakePeasantsRun() { peasantsStartRunning = true; }

private:
    Routine ShowAllies();
};
