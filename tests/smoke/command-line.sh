#!/bin/sh
# The command-line conventions of the three programs: --help prints the usage
# on stdout and exits 0 (without opening a window), --version names the
# program and its version, an unknown option exits 2, and quavrion-render
# writes to standard output for "-" the same bytes it writes to a file.
# Usage: command-line.sh STUDIO RENDER MIDI SONG
set -u
studio="$1" render="$2" midi="$3" song="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for exe in "$studio" "$render" "$midi"; do
  name=$(basename "$exe")
  # No display at all: --help must answer before any window is tried.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --help 2>"$work/err"); rc=$?
  [ "$rc" -eq 0 ] || fail "$name --help exits $rc"
  case "$out" in "usage: $name"*) ;; *) fail "$name --help does not start with its usage: $out" ;; esac
  [ -s "$work/err" ] && fail "$name --help writes to stderr: $(cat "$work/err")"
  out=$("$exe" --version); rc=$?
  [ "$rc" -eq 0 ] || fail "$name --version exits $rc"
  echo "$out" | grep -Eq "^$name [0-9]+\.[0-9]+\.[0-9]+$" || fail "$name --version says: $out"
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --no-such-option >/dev/null 2>&1; rc=$?
  [ "$rc" -eq 2 ] || fail "$name --no-such-option exits $rc, not 2"
done

env -u DISPLAY -u WAYLAND_DISPLAY "$studio" --audio pulse >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "quavrion --audio pulse exits $rc, not 2"

"$render" --seconds 2 "$song" "$work/file.wav" || fail "render to a file"
mkdir "$work/tmp"
TMPDIR="$work/tmp" "$render" --seconds 2 "$song" - >"$work/piped.wav" || fail "render to stdout"
[ -z "$(ls -A "$work/tmp")" ] || fail "the render to stdout left its temporary files: $(ls -A "$work/tmp")"
cmp -s "$work/file.wav" "$work/piped.wav" || fail "the WAV on stdout differs from the file"
# Through a pipe too, which cannot be written back to.
"$render" --seconds 2 "$song" - | cat >"$work/pipe.wav"
cmp -s "$work/file.wav" "$work/pipe.wav" || fail "the WAV through a pipe differs from the file"
exit "$failed"
