/*
 * Polls the director's flag each frame and, once it is set, steers the agent and switches the
 * animation.
 */
#include "trailer/TrailerEnemy.h"

#include "core/Vocabulary.h"
#include "trailer/TrailerSceneManager.h"

void TrailerEnemy::Start() {
    agent = gameObject().Get<NavAgent>();
    if (!anim) anim = gameObject().Get<Animator>();
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void TrailerEnemy::Update() {
    TrailerSceneManager* director = TrailerSceneManager::instance.get();
    if (!director || !director->enemyStartMoving) return;
    // Sent again each frame, so a destination that moves is followed.
    if (NavAgent* a = agent.get(); a && destination) a->SetDestination(destination->position());
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Moving);
}
