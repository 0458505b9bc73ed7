#!/usr/bin/env bash
# Draw cost of the mission map: 300 frames of one mission in a window (under Xvfb when there is
# no display), reporting the CPU spent gathering the scene, in the renderer, and the draw calls.
# Usage: bench/render-mission.sh [build-dir] [mission]   (default build/release, mission 16)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
mission=${2:-16}
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
# The mission counter as a win hands it over, past the first-entry control chooser.
printf 'set int KontrollerFirst 1\nset int LevelsNew %s\nexpect int LevelsNew %s\n' "$mission" "$mission" >"$save/mission.txt"
"$build/game/devriye" --headless --save-dir "$save" --scenario "$save/mission.txt" >/dev/null 2>&1
run=("$build/game/devriye" --save-dir "$save" --windowed 1280x720 --scene Gorev --frames 300 --stats)
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" 2>/dev/null
else
  "${run[@]}" 2>/dev/null
fi
