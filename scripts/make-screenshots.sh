#!/bin/sh
# Takes a PNG of every screen and view of the studio, drawn on the headless
# window with the demo song loaded, at 1x and 2x, into the folder given
# (default build/screenshots).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
shots="${1:-$root/build/screenshots}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${QUAVRION_JOBS:-$(nproc)}" --target quavrion_screenshots quavrion
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
cp -r "$build/app/songs" "$build/app/patches" "$program/"
"$build/tools/quavrion_screenshots" "$program" "$shots"
