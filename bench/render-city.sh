#!/usr/bin/env bash
# Draw cost of the gameplay city: 300 frames in a window (under Xvfb when there is no display),
# reporting the CPU spent gathering the scene, in the renderer, and the draw calls per frame.
# Usage: bench/render-city.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
run=("$build/game/devriye" --save-dir "$save" --windowed 1280x720 --scene OyunYedek --frames 300 --stats)
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" 2>/dev/null
else
  "${run[@]}" 2>/dev/null
fi
