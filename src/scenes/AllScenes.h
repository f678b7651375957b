#pragma once
// Registers every scene of the game by name.
class Runtime;

void RegisterAllScenes(Runtime& runtime);
