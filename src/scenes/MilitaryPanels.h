#pragma once
// The city's military buildings' panels: the four research buildings, the temple and the library
// (ResearchPanels.cpp), the blacksmith (BlacksmithPanel.cpp), the keep and the workshop (KeepPanels.cpp).
#include "platform/GameObject.h"

struct CityContext;

void BuildTemplePanel(GameObject& panel, CityContext& city);      // plot 0
void BuildMageTowerPanel(GameObject& panel, CityContext& city);   // plot 1
void BuildBlacksmithPanel(GameObject& panel, CityContext& city);  // plot 2
void BuildKeepPanel(GameObject& panel, CityContext& city);        // plot 3
void BuildArcheryPanel(GameObject& panel, CityContext& city);     // plot 4
void BuildBarracksPanel(GameObject& panel, CityContext& city);    // plot 5
void BuildStablesPanel(GameObject& panel, CityContext& city);     // plot 6
void BuildWorkshopPanel(GameObject& panel, CityContext& city);    // plot 7
void BuildLibraryPanel(GameObject& panel, CityContext& city);     // plot 13
