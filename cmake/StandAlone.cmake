# Sources compiled on their own in a batched build: each defines file-local helpers or constants under
# names another file uses too. Paths are relative to the source root.
set(MERLON_STAND_ALONE
  src/city/Advisor.cpp
  src/city/CityBuilder.cpp
  src/city/CityCameraController.cpp
  src/city/DailyReward.cpp
  src/military/BarracksResearch.cpp
  src/military/Blacksmith.cpp
  src/military/HeroScript.cpp
  src/military/KeepReseach.cpp
  src/military/LibraryResearch.cpp
  src/military/Mission.cpp
  src/military/StablesResearch.cpp
  src/military/WorkshopResearch.cpp
  src/platform/NavGrid.cpp
  src/platform/Physics.cpp
  src/platform/SnapshotStore.cpp
  src/render/Sound.cpp
  src/scenes/BlacksmithPanel.cpp
  src/scenes/City.cpp
  src/scenes/CityTutorial.cpp
  src/scenes/DungeonScene.cpp
  src/scenes/InvasionScene.cpp
  src/scenes/KingPanel.cpp
  src/scenes/MissionPanel.cpp
  src/scenes/MonsterHuntScene.cpp
  tests/app/gl/FingerSizeTest.cpp
  tests/app/gl/FontTest.cpp
  tests/app/gl/RenderTest.cpp
  tests/app/gl/UiDrawTest.cpp
  tests/platform/RuntimeTest.cpp
)
list(TRANSFORM MERLON_STAND_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
