#pragma once
// The city's economy content: the farm, lumber mill, houses, granary and market panels, the income
// session with its offline payout, rating prompt and gems-for-an-ad offer, the daily reward, the four
// purchase shortcuts and the pause menu's privacy entry.
#include "platform/Scene.h"

struct CityContext;

// Building panels (plots 8, 11, 10, 9 and 12).
void BuildFarmPanel(GameObject& panel, CityContext& city);
void BuildLumberMillPanel(GameObject& panel, CityContext& city);
void BuildHousesPanel(GameObject& panel, CityContext& city);
void BuildGranaryPanel(GameObject& panel, CityContext& city);
void BuildMarketPanel(GameObject& panel, CityContext& city);

// Everything else the economy adds to the city (run after the panels are made).
void AddCityEconomy(CityContext& city);

// The income session of a scene without the city's panels (the start scene): the first one started
// survives, so income runs from the moment the game starts.
GameObject& AddPlayerSession(Scene& scene);
