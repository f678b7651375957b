#pragma once
// A villager of the trailer: it stands (Condition 0) until the director's flight cue, then runs for
// its `peasantRallyPoint` (Condition 1), kicking up a puff of dust 0.3 s after it starts and every
// 0.25 s after that. Reaching a volume tagged "TutorialPeasantDeleter" takes it out of the picture.
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Scene.h"

class TrailerPeasant : public Component {
public:
    static constexpr const char* kDeleterTag = "TutorialPeasantDeleter";

    Ref<GameObject> peasantRallyPoint;
    Ref<NavAgent> agent;
    Ref<Animator> anim;
    Template dustParticle;
    Ref<GameObject> dustSpawnPosition;  // a placement on the peasant (at its heels)
    float timeUntilSpawnDust = 0.3f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;
};
