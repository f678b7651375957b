#!/usr/bin/env bash
# Frame time at 1280×720 under Xvfb with Mesa's software renderer (the one raster thread the game gives
# it in play): median and 99th percentile over 600 frames, three runs each of the city overview and of
# the gate defence kept at 500 units. Needs a Release build of the desktop front end:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target merlon
# MERLON=path/to/merlon times another build; CORES=10,11 pins it (two cores: the game's and the raster's).
set -euo pipefail
cd "$(dirname "$0")/.."
merlon=${MERLON:-build/release/merlon}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
for run in 1 2 3; do
  for scene in city fight; do
    echo "run $run, $scene:"
    extra=()
    [ "$scene" = fight ] && extra=(--units 500)
    LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" \
      "$merlon" --bench 600 --size 1280x720 "${extra[@]}" --script "scripts/bench_$scene.drive" "$@"
  done
done
