/*
 * Turns contacts tagged gatOpenTag into one flag, which Update passes to the animator every frame
 * as Moving for open or Idle for closed; other tags change nothing.
 */
#include "battle/GateOpenScript.h"

#include "core/Vocabulary.h"

void GateOpenScript::OnTriggerEnter(GameObject& other) {
    if (other.tag == gatOpenTag) gateOpened = true;
}

void GateOpenScript::OnTriggerExit(GameObject& other) {
    if (other.tag == gatOpenTag) gateOpened = false;
}

void GateOpenScript::Update() {
    if (gateOpened)
        OpenGate();
    else
        CloseGate();
}

void GateOpenScript::OpenGate() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Moving);
}

void GateOpenScript::CloseGate() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}
