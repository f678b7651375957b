#!/usr/bin/env bash
# The game recorded in its window under Xvfb, with the window's uneven frames and clicks from outside
# (xdotool), then played back headless: the replay must end with the store the window left.
#   WindowReplay.sh MERLON MERLON_DRIVE WORKDIR
set -euo pipefail
merlon=$1 drive=$2 work=$3/window-replay
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh installs it)"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -e
  "$0" --quiet --size 640x360 --store "$1/save.db" --record-input "$1/game.input" --quit-after 16 &
  game=$!
  # Xvfb has no window manager: the 640x360 window stands centred on the 800x600 screen.
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Merlon$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 4  # the title, then the city and its advisor
  for at in "400 420" "640 450" "400 300" "680 150" "400 420" "120 450"; do
    xdotool mousemove $at click 1 || true
    sleep 1
  done
  xdotool mousemove 280 320 mousedown 1 mousemove 380 340 mousemove 500 360 mouseup 1 || true
  wait $game
' "$merlon" "$work"

rec=$work/game.input
[ -s "$rec" ] || { echo "no recording written"; exit 1; }
steps=$(grep -c "^step " "$rec" || true)
presses=$(grep -c "^d " "$rec" || true)
echo "recording: $(wc -c < "$rec") bytes, $steps frame steps, $presses pointer presses"
[ "$steps" -gt 20 ] || { echo "the window's frames came out even: $steps steps"; exit 1; }
[ "$presses" -gt 0 ] || { echo "no pointer press was recorded"; exit 1; }

window=$(printf 'store dump\n' | "$drive" --store "$work/save.db")
replayed=$("$drive" --replay "$rec" | tail -n1)
if [ "$window" != "$replayed" ]; then
  echo "the replay ends with another store"
  echo "window:   $window"
  echo "replayed: $replayed"
  exit 1
fi
echo "the replay ends with the window's store"
