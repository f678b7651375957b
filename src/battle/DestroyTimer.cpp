/*
 * Schedules the object's own removal `timer` seconds after Start runs.
 */
#include "battle/DestroyTimer.h"

#include "platform/Scene.h"

void DestroyTimer::Start() { Destroy(gameObject(), timer); }
