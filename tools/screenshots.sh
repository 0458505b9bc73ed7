#!/bin/sh
# Retakes the README's screenshots: docs/shots/NAME.txt is a scenario that ends by writing
# docs/screenshots/NAME.png. With no NAME every one is taken, each on a fresh saved state.
# A scenario may start with "# window WxH" (1280x720 otherwise) and, for a weather the menu
# cannot choose, "# weather N": the gameplay scene's weather preset, in a copy of the content.
set -eu
cd "$(dirname "$0")/.."

game=${DEVRIYE_GAME:-}
if [ -z "$game" ]; then
    for candidate in build/release/game/devriye build/dev/game/devriye; do
        if [ -x "$candidate" ]; then game=$candidate; break; fi
    done
fi
if [ -z "$game" ]; then
    echo "no game built: cmake --preset release && cmake --build build/release -j 3" >&2
    exit 1
fi

if [ $# -eq 0 ]; then
    set -- $(ls docs/shots/*.txt | sed 's|docs/shots/||; s|\.txt$||')
fi

failed=""
for name in "$@"; do
    file=docs/shots/$name.txt
    if [ ! -f "$file" ]; then echo "$name: no $file" >&2; failed="$failed $name"; continue; fi
    size=$(sed -n 's/^# window \([0-9]*x[0-9]*\)$/\1/p' "$file")
    size=${size:-1280x720}
    weather=$(sed -n 's/^# weather \([0-9]*\)$/\1/p' "$file")
    save=$(mktemp -d)
    content=content
    if [ -n "$weather" ]; then
        content=$save/content
        cp -r content "$content"
        jq --argjson w "$weather" \
            '(.objects[] | select(.name == "HavaDurumuNew") | .components[0].yazi) = $w' \
            content/scenes/OyunYedek.json > "$content/scenes/OyunYedek.json"
    fi
    echo "$name ($size)"
    if ! DEVRIYE_SAVE_DIR=$save xvfb-run -a -s "-screen 0 ${size}x24" \
            "$game" --windowed "$size" --content "$content" --shots-only --scenario "$file" > "$save/log" 2>&1; then
        cat "$save/log" >&2
        failed="$failed $name"
    fi
    rm -rf "$save"
done

if [ -n "$failed" ]; then echo "failed:$failed" >&2; exit 1; fi
