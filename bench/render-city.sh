#!/usr/bin/env bash
# Draw cost of the gameplay city: 300 frames in a window (under Xvfb when there is no display),
# reporting the CPU spent gathering the scene, in the renderer, and the draw calls per frame.
# Usage: bench/render-city.sh [build-dir] [day|night|rain]   (default build/release, day)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
weather=${2:-day}
case $weather in
  day) key=0 ;; night) key=1 ;; rain) key=2 ;;
  *) echo "render-city.sh: weather is day, night or rain, not '$weather'" >&2; exit 2 ;;
esac
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
# Free drive in that weather, handed over as the menu does, past the first-entry control chooser
# (which stops time).
printf 'set int KontrollerFirst 1\nset int StartGO 0\nset int FreeDriveWeather %s\nexpect int FreeDriveWeather %s\n' "$key" "$key" >"$save/weather.txt"
"$build/game/devriye" --headless --save-dir "$save" --scenario "$save/weather.txt" >/dev/null 2>&1
run=("$build/game/devriye" --save-dir "$save" --windowed 1280x720 --scene OyunYedek --frames 300 --stats)
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" 2>/dev/null
else
  "${run[@]}" 2>/dev/null
fi
