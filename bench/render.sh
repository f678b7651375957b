#!/usr/bin/env bash
# Frame time of the city at 1280×720 under Xvfb with Mesa's software renderer: median and 99th
# percentile over 600 frames, three runs. Needs a Release build of the desktop front end:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target merlon
set -euo pipefail
cd "$(dirname "$0")/.."
merlon=${MERLON:-build/release/merlon}
for run in 1 2 3; do
  echo "run $run:"
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$merlon" --bench 600 --size 1280x720 --script scripts/bench_city.drive
done
