#!/bin/sh
# Renews the program's own sounds from code: resources/WAVE/METRONOME.wav and
# patches/gm.drumkit. The output is the same on every run; commit it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sounds"
cmake -S "$root" -B "$build" -G Ninja -DQUAVRION_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target quavrion_sounds
mkdir -p "$root/resources/WAVE" "$root/patches"
"$build/tools/sounds/quavrion_sounds" "$root"
echo "wrote $root/resources/WAVE/METRONOME.wav and $root/patches/gm.drumkit"
