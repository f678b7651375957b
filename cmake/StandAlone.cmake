# Sources compiled on their own in a batched build: each defines file-local helpers or constants under
# names another file uses too. Paths are relative to the source root.
set(MERLON_STAND_ALONE
  src/campaign/DungeonManager.cpp  # its own copies of Show and SetText, beside the shared ones
  src/campaign/HuntHex.cpp
  src/campaign/InvasionManager.cpp
  src/campaign/MonsterHuntManager.cpp
  src/campaign/Settlement.cpp
  src/platform/NavGrid.cpp  # the crowd's tuning constants (kFinalApproach, kNeighbourRange...), named as in NavDetour.cpp
  src/platform/Physics.cpp  # Entry, as Ui.cpp; Deliver, as Ads.cpp
  src/platform/SnapshotStore.cpp  # kLayoutVersion, as SaveStore.cpp
  src/render/Sound.cpp
  src/scenes/BlacksmithPanel.cpp
  src/scenes/City.cpp
  src/scenes/CityTutorial.cpp
  src/scenes/DungeonScene.cpp
  src/scenes/FightScene.cpp  # its own P, Parts and Colors, as Campaign.cpp
  src/scenes/InvasionScene.cpp
  src/scenes/KingPanel.cpp
  src/scenes/MissionPanel.cpp
  src/scenes/MonsterHuntScene.cpp
  src/scenes/ResearchPanels.cpp  # kOverlayColor, as FightTutorial.cpp
  tests/app/gl/FingerSizeTest.cpp
  tests/app/gl/FontTest.cpp
  tests/app/gl/RenderTest.cpp
  tests/app/gl/UiDrawTest.cpp
  tests/platform/RuntimeTest.cpp
)
list(TRANSFORM MERLON_STAND_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
