#!/bin/sh
# Installs what is missing, builds the studio (Release) and starts it. Without
# a display it renders the first demo song to a WAV file instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVRION_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target quavrion quavrion-render quavrion-midi

studio="$build/app/quavrion"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$studio"
fi
echo "No display here: the studio is built as $studio; start it from a desktop session."
demo="$build/demo.wav"
"$build/app/quavrion-render" "$build/app/songs/demo.song" "$demo"
echo "Meanwhile, hear the first demo song: $demo"
