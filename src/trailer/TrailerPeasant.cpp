/*
 * Waits on the director's flag, then on each frame counts down to the next dust puff, steers to
 * the rally point and sets the moving animation, until a tagged trigger switches the object off.
 */
#include "trailer/TrailerPeasant.h"

#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "trailer/TrailerSceneManager.h"

void TrailerPeasant::Start() {
    agent = gameObject().Get<NavAgent>();
    if (!anim) anim = gameObject().Get<Animator>();
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void TrailerPeasant::Update() {
    TrailerSceneManager* director = TrailerSceneManager::instance.get();
    if (!director || !director->peasantsStartRunning) return;
    timeUntilSpawnDust -= Time::deltaTime();
    // Within the clock's tolerance: fifteen frames of 1/60 s are a quarter of a second, float sums or not.
    if (timeUntilSpawnDust <= RoutineClock::kTolerance) {
        if (dustParticle) {
            // Without a spawn placement the puff appears at the peasant itself.
            GameObject* at = dustSpawnPosition.get();
            GameObject& self = gameObject();
            dustParticle.Instantiate(at ? at->position() : self.position(),
                                     at ? at->rotation() : self.rotation());
        }
        // Set afresh, not added to, so a frame of 1 s gives one puff and leaves no backlog.
        timeUntilSpawnDust = 0.25f;
    }
    if (NavAgent* a = agent.get(); a && peasantRallyPoint) a->SetDestination(peasantRallyPoint->position());
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Moving);
}

void TrailerPeasant::OnTriggerEnter(GameObject& other) {
    if (other.tag != kDeleterTag) return;
    Log("peasant deleted");
    gameObject().SetActive(false);
}
