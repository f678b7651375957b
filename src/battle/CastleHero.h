#pragma once
// The hero in the castle's own fights (the castle battle and the raids): its health and damage are the
// castle hero's figures ("kingHealh", "kingDamage"), raised by hero points and the raids' items, rather
// than the city king's level, and it heals "HeroRegen" health every 2 s up to its full health (the hero
// panel shows it as "hp/2sec"). It sits beside the hero's `Healthscript` and `PlayerInfantry` and sets
// them once every start hook of the hero has run.
#include "platform/GameObject.h"

class CastleHero : public Component {
public:
    float regenTime = 2;  // seconds between two heals
    float regenCountdown = 2;
    bool applied = false;

    void Update() override;

    // The figures as the hero fights with them now.
    static int Health();
    static int Damage();
    static int Regeneration();

private:
    void Apply();
};
