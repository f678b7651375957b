#pragma once
// Marks objects whose animation plays when they are shown; it has no behaviour of its own.
#include "platform/GameObject.h"

class AnimationOnEnable : public Component {};
