#!/usr/bin/env bash
# Records ten minutes of headless play (the autoplay's opening, then the city left running) and times
# the replay of its recording.   bench/replay.sh [MERLON_DRIVE]   (default build/release/merlon-drive)
set -euo pipefail
drive=${1:-build/release/merlon-drive}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/ten.drive
cp scripts/autoplay.drive "$script"
# Fill up to ten minutes of game time after the opening, pressing the pause menu now and then.
for _ in $(seq 20); do printf 'step 20\nkey back\nstep 1\nkey back\n' >> "$script"; done
"$drive" --record-input "$work/ten.input" "$script" > /dev/null
frames=$("$drive" --replay "$work/ten.input" | head -n1 | awk '{print $2}')
bytes=$(wc -c < "$work/ten.input")
minutes=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 3600 }')
echo "recorded $frames frames ($minutes min at 60 frames a second): $bytes bytes," \
  "$(awk -v b="$bytes" -v m="$minutes" 'BEGIN { printf "%.1f", b / 1024 / m }') KB a minute"
for run in 1 2 3; do
  start=$(date +%s.%N)
  "$drive" --replay "$work/ten.input" > /dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v m="$minutes" -v r="$run" \
    'BEGIN { printf "replay %d: %.2f s, %.2f s per ten minutes of play\n", r, e - s, (e - s) * 10 / m }'
done
