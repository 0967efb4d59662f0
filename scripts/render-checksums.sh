#!/bin/sh
# Prints the MD5 of every render of the check corpus (the demo songs, the
# render fixtures and the MIDI fixtures by track, by channel and as General
# MIDI) at both
# rates, mono and stereo, and at a fixed length past the end, made by the
# quavrion-render given; further arguments go to every render. Run it with
# the renderer before and after a change that must keep the sound, and diff.
#
#   scripts/render-checksums.sh build/dev/app/quavrion-render --threads 1 > after.txt
set -e
render=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
extra="$*"
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for input in "$root"/songs/*.song "$root"/tests/fixtures/render/*.song "$root"/tests/fixtures/midi/*.mid; do
  for rate in 44100 22050; do
    for channels in stereo mono; do
      for sort in track channel gm; do
        case "$input" in *.mid) ;; *) [ "$sort" = track ] || continue ;; esac
        set -- --rate "$rate"
        [ "$channels" = mono ] && set -- "$@" --mono
        [ "$sort" = channel ] && set -- "$@" --by-channel
        [ "$sort" = gm ] && set -- "$@" --gm
        # shellcheck disable=SC2086
        "$render" $extra "$@" "$input" "$work/out.wav" 2> /dev/null
        echo "$(md5sum < "$work/out.wav" | cut -d' ' -f1) $(basename "$input") $rate $channels $sort"
      done
    done
  done
  # shellcheck disable=SC2086
  "$render" $extra --seconds 12 "$input" "$work/out.wav" 2> /dev/null
  echo "$(md5sum < "$work/out.wav" | cut -d' ' -f1) $(basename "$input") 12 s"
done
