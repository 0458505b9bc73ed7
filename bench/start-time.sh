#!/usr/bin/env bash
# Start of the gameplay scene to its first frame, headless: the whole process (sounds, assets,
# scene load, one frame), run 20 times; prints the fastest and the median wall time.
# Usage: bench/start-time.sh [build-dir]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
times=()
for _ in $(seq 20); do
  start=$(date +%s%N)
  "$build/game/devriye" --save-dir "$save" --headless --scene OyunYedek --frames 1 >/dev/null 2>&1
  times+=($(( ($(date +%s%N) - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
printf 'OyunYedek start to first frame, headless: fastest %.1f ms, median %.1f ms\n' \
  "$(bc -l <<< "${sorted[0]} / 1000")" "$(bc -l <<< "${sorted[10]} / 1000")"
