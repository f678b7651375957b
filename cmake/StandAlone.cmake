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
  # Scene files whose own layout constants carry the same names as another screen's, with other values:
  # its cards (kCardSize, CardAt) are the research panels' names in another size.
  src/scenes/BlacksmithPanel.cpp
  # its camera's pan limits (kPanMinX, kPanMaxX) are the campaign map's names.
  src/scenes/City.cpp
  # its advisor's panel (kPanelBox) stands elsewhere than the battle tutorial's.
  src/scenes/CityTutorial.cpp
  # its page (kPage, kBarTrack) is the mission and debug panels' names in another size; its AddFigure
  # is not the economy panels'.
  src/scenes/KingPanel.cpp
  # its page, rows and lock (kPage, kRow, kLockColor) are the king's, debug and keep panels' names.
  src/scenes/MissionPanel.cpp
  tests/app/gl/FingerSizeTest.cpp
  tests/app/gl/FontTest.cpp
  tests/app/gl/RenderTest.cpp
  tests/app/gl/UiDrawTest.cpp
  tests/platform/RuntimeTest.cpp
)
list(TRANSFORM MERLON_STAND_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
