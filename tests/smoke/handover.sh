#!/bin/sh
# A second `quavrion FILE` hands FILE to the running copy, which opens it
# (its window title names the song), and exits 0 at once; a second start
# without a file exits 0 too. On a virtual X display; without Xvfb or
# xdotool it says so and counts as passed.
# Usage: handover.sh STUDIO SONG
set -u
studio="$1" song="$2"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "handover: no $tool here, not run"; exit 0; }
done
work=$(mktemp -d)
xvfb="" first=""
cleanup() {
  [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# Waits up to 10 s for a window with the title.
window_named() {
  i=0
  while [ "$i" -lt 100 ]; do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

mkdir -p "$work/program/songs" "$work/other"
cp "$studio" "$work/program/quavrion"
touch "$work/program/portable"
cp "$song" "$work/other/handed.song"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 640x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
i=0
while ! [ -s "$work/display" ] && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "handover: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy

(cd "$work/program" && exec ./quavrion >"$work/first.log" 2>&1) &
first=$!
window_named "Quavrion" || { fail "the first studio opened no window: $(cat "$work/first.log")"; exit 1; }

# A relative path from a folder of its own: the running copy opens it all the same.
(cd "$work/other" && timeout 10 "$work/program/quavrion" handed.song) >"$work/second.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the second start exited $rc: $(cat "$work/second.log")"
window_named "handed.song - Quavrion" || fail "the running copy did not open the handed file"
[ "$(xdotool search --name 'Quavrion' 2>/dev/null | wc -l)" -eq 1 ] || fail "a second window opened"

(cd "$work/other" && timeout 10 "$work/program/quavrion") >/dev/null 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "a second start without a file exited $rc"
kill -0 "$first" 2>/dev/null || fail "the first studio ended"
kill -TERM "$first"
wait "$first"
first=""
exit "$failed"
