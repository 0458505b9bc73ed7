#!/usr/bin/env bash
# Saved state through sudden death: 1,000 writers killed with SIGKILL at random moments, then
# the count of committed writes lost and of damaged files (both must be 0).
# Usage: bench/killtrial.sh [build-dir] [seed]   (default build/release, a random seed)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
seed=${2:-$RANDOM}
echo "seed $seed"
"$build/tools/killtrial" --trials 1000 --seed "$seed"
