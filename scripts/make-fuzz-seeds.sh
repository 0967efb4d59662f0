#!/bin/sh
# Renews the fuzz targets' seed inputs (tests/fuzz/seeds/<Target>/) from the
# project's own files and bodies saved by its classes. The output is the same
# on every run; commit it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/seeds"
cmake -S "$root" -B "$build" -G Ninja -DQUAVRION_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target quavrion_fuzz_seeds
rm -rf "$root/tests/fuzz/seeds"
"$build/tools/quavrion_fuzz_seeds" "$root"
