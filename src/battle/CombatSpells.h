#pragma once
// A place for battle spells; none is cast yet, so its one operation does nothing.
#include "platform/GameObject.h"
#include "platform/Scene.h"

class CombatSpells : public Component {
public:
    Template arrowPrefab;

    void ArrowBarrage() {}
};
