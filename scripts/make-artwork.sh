#!/bin/sh
# Paints the program's artwork again into resources/ (the files are committed;
# the output is the same on every run), then writes a PNG of every resource
# and a sample of every font into the folder given (default build/gallery).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/artwork"
gallery="${1:-$root/build/gallery}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quavrion_artwork
"$build/tools/quavrion_artwork" "$root/resources" "$root/desktop"
cmake --build "$build" --target quavrion_gallery
"$build/tools/quavrion_gallery" "$gallery"
