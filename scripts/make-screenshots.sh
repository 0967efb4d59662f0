#!/bin/sh
# Writes a PNG of each of the studio's screens with the demo song open into
# the folder given (default docs/screenshots, which the README shows).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
out="${1:-$root/docs/screenshots}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quavrion quavrion_screenshots
"$build/tools/quavrion_screenshots" "$build/app" "$out"
