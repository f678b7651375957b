#pragma once
// The city tutorial's content: the advisor's panel with its lines, the tutorial's building panels
// and their free build controls, its enter control and pointer, and the second advisor's figure.
struct CityContext;

void AddCityTutorial(CityContext& city);
