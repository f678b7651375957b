# Sources compiled on their own in a batched build: each defines file-local helpers or constants under
# names another file uses too. Paths are relative to the source root.
set(MERLON_STAND_ALONE
  # its crowd's tuning constants (kFinalApproach, kNeighbourRange, ...) are the Detour engine's names.
  src/platform/NavGrid.cpp
  # its Entry is the UI's and the target search's name, its Deliver the ads'.
  src/platform/Physics.cpp
  # its kLayoutVersion is the desktop store's name for another file's layout.
  src/platform/SnapshotStore.cpp
  # its kPi is the meshes' name for the same constant.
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
  # The picture tests each name the font they load kFont, and their fixtures' sizes kW/kH.
  tests/app/gl/FingerSizeTest.cpp
  tests/app/gl/FontTest.cpp
  tests/app/gl/RenderTest.cpp
  tests/app/gl/UiDrawTest.cpp
  # its probe components (Spawner, Timer, Controller) carry the names of game classes.
  tests/platform/RuntimeTest.cpp
)
list(TRANSFORM MERLON_STAND_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
