#!/usr/bin/env bash
# Draw cost of the gameplay city: frames in a window (under Xvfb when there is no display),
# reporting our own CPU per frame (simulating, gathering, the renderer's planning), the
# renderer's CPU with the GL driver, the other threads' (a software GL's rasterisers) and the
# draw calls per frame; then a minimal GL program replays the game's last two frames with trivial
# shaders (bench/baseline), and the game's renderer is set beside it.
# Usage: bench/render-city.sh [build-dir] [day|night|rain] [frames]   (default build/release, day, 300)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
weather=${2:-day}
frames=${3:-300}
fail() { echo "render-city.sh: $*" >&2; exit 1; }
case $weather in
  day) key=0 ;; night) key=1 ;; rain) key=2 ;;
  *) echo "render-city.sh: weather is day, night or rain, not '$weather'" >&2; exit 2 ;;
esac
[[ $frames =~ ^[1-9][0-9]*$ ]] || { echo "render-city.sh: frames is a whole number, not '$frames'" >&2; exit 2; }
game=$build/game/devriye
baseline=$build/bench/devriye_gl_baseline
[[ -x $game ]] || fail "no game at $game; build it first: cmake --preset release && cmake --build build/release -j 3"
[[ -x $baseline ]] || fail "no GL baseline at $baseline; build it: cmake --build build/release -j 3 --target devriye_gl_baseline"
if [[ -z "${DISPLAY:-}" ]]; then
  command -v xvfb-run >/dev/null || fail "no display and no xvfb-run (Debian package xvfb)"
  # A server number of its own: several of these at once would otherwise race for the same one.
  window=(xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x720x24")
else
  window=()
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Free drive in that weather, handed over as the menu does, past the first-entry control chooser
# (which stops time).
printf 'set int KontrollerFirst 1\nset int StartGO 0\nset int FreeDriveWeather %s\nexpect int FreeDriveWeather %s\n' \
  "$key" "$key" >"$work/weather.txt"
"$game" --headless --save-dir "$work" --scenario "$work/weather.txt" >"$work/setup.log" 2>&1 ||
  { cat "$work/setup.log" >&2; fail "could not store the weather (above)"; }

# The game's diagnostics go to a log, shown only when the run fails.
status=0
"${window[@]}" "$game" --save-dir "$work" --windowed 1280x720 --scene OyunYedek --frames "$frames" --stats \
  --dump-frame "$work/frame.bin" >"$work/game.out" 2>"$work/game.log" || status=$?
if ! grep -q '^draw calls per frame' "$work/game.out"; then
  cat "$work/game.out" >&2
  tail -n 20 "$work/game.log" >&2
  fail "the game printed no figures (exit status $status; its last output above)"
fi
cat "$work/game.out"
[[ $status -eq 0 ]] || echo "render-city.sh: note: the game exited with status $status after its figures" >&2

"${window[@]}" "$baseline" "$work/frame.bin" "$frames" >"$work/baseline.out" 2>"$work/baseline.log" ||
  { cat "$work/baseline.out" "$work/baseline.log" >&2; fail "the GL baseline failed (above)"; }
cat "$work/baseline.out"
# The figure after the first colon of the line that starts so.
figure() { sed -n "s/^$2[^:]*: \([0-9.]*\).*/\1/p" "$1" | head -n 1; }
game_ms=$(figure "$work/game.out" 'cpu per frame in the renderer')
base_ms=$(figure "$work/baseline.out" 'baseline cpu per frame, GL driver')
awk -v g="$game_ms" -v b="$base_ms" 'BEGIN { if (b > 0) printf "renderer / baseline cpu per frame: %.2fx\n", g / b }'
