#!/bin/sh
# Renews the bundled demo songs (songs/*.song) and patches (patches/*.poly,
# patches/*.pad) from code. The default drum kit, patches/gm.drumkit, comes
# from scripts/make-sounds.sh and must exist first. The output is the same on
# every run; commit it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/demo"
cmake -S "$root" -B "$build" -G Ninja -DQUAVRION_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target quavrion_demo
"$build/tools/demo/quavrion_demo" "$root"
