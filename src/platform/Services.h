#pragma once
// Platform services (input and UI, navigation, physics, ...) attach to each new runtime here: they
// reset their state and add their systems to the frame phases.
class Runtime;

void InstallPlatformServices(Runtime& runtime);
