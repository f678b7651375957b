#pragma once
// The city's progression content: the king panel, the missions panel with the daily goals' clock, and
// the debug screen reached from the pause menu.
struct CityContext;

void AddKingPanel(CityContext& city);
void AddMissionPanel(CityContext& city);
void AddDebugScreen(CityContext& city);
