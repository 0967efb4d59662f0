#!/bin/bash
# The studio end to end, as a musician uses it: starts the real `quavrion`
# in an SDL window on a virtual X display (Xvfb) and drives it with mouse
# and key events only. From an empty song it makes four bars (a classic
# synthesizer line drawn with the pen, a cutoff lane, a drum pattern, a
# delay), plays them, saves the song, quits, starts again, loads it,
# exports it to WAV, quits and renders it with `quavrion-render` (the same
# bytes): the README's first song, step by step, clicking the words it
# names. A third start tries the desktop's gestures on the song (a double
# click to load, the wheel, a held arrow, Ctrl+wheel, Fit Song, a right
# click, Ctrl+A, Ctrl+D, Ctrl+S, a knob's wheel and vertical drag, F11), each
# checked by what it changes on screen or in the saved file. Then an unsaved edit
# through the desktop's exits (the close button, Ctrl+C, SIGTERM, SIGHUP),
# each kept for the next start. A PNG of every screen it passes is kept in
# the artifact folder.
#
#   scripts/e2e.sh [BUILD_DIR] [ARTIFACT_DIR]
#
# BUILD_DIR holds app/quavrion (default build/dev), ARTIFACT_DIR receives the
# pictures, the song, its MIDI export and its render (default build/e2e).
# Without Xvfb, xdotool or ImageMagick's import it says so in one line and
# exits 0. It gives up after QUAVRION_E2E_SECONDS (120).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd) || exit 1
artifacts=${2:-$root/build/e2e}
limit=${QUAVRION_E2E_SECONDS:-120}

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: skipped: no $tool here (Debian packages xvfb, xdotool, imagemagick)"
    exit 0
  fi
done
for program in quavrion quavrion-render quavrion-midi; do
  [ -x "$build/app/$program" ] || { echo "e2e: $build/app/$program is not built"; exit 1; }
done

rm -rf "$artifacts"
mkdir -p "$artifacts"
program=$(mktemp -d /tmp/quavrion-e2e-XXXXXX)
# A portable program folder of its own, as the build folder is.
cp "$build/app/quavrion" "$build/app/portable" "$program/"
cp -r "$build/app/songs" "$build/app/patches" "$program/"
rm -f "$program"/songs/*
started=$(date +%s)
xvfb_pid=""
studio_pid=""

finish() {
  [ -n "$studio_pid" ] && kill "$studio_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$program"
}
trap finish EXIT
fail() {
  echo "e2e: FAILED: $*"
  [ -n "${window:-}" ] && shot "failed"
  [ -f "$program/studio.log" ] && sed 's/^/e2e: studio: /' "$program/studio.log"
  exit 1
}
in_time() { [ $(($(date +%s) - started)) -lt "$limit" ]; }

# A display of its own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$program/display"
Xvfb -displayfd 3 -screen 0 800x800x24 -nolisten tcp >"$program/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
while in_time && ! [ -s "$program/display" ]; do sleep 0.1; done
[ -s "$program/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$program/display")"
export SDL_AUDIODRIVER=dummy

shots=0
shot() {
  shots=$((shots + 1))
  import -window "$window" "$artifacts/$(printf %02d "$shots")-$1.png" 2>/dev/null || echo "e2e: no picture of $1"
}
# A pixel of the window as RRGGBB, at screen coordinates.
pixel() {
  import -window "$window" png:- 2>/dev/null |
    convert png:- -format "%[hex:p{$(($1 * scale)),$(($2 * scale))}]" info: 2>/dev/null
}
# The stylus: screen coordinates (240 x 320), scaled to the window.
tap() {
  xdotool mousemove --window "$window" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)) click 1
  sleep 0.12
}
drag() {  # x0 y0 x1 y1: pressed, moved in 20 steps, released
  xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) mousedown 1
  for i in $(seq 1 20); do
    xdotool mousemove --window "$window" $((($1 + ($3 - $1) * i / 20) * scale)) $((($2 + ($4 - $2) * i / 20) * scale))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.12
}
key() {
  xdotool key --window "$window" "$@"
  sleep 0.12
}
wheel() {  # x y button: 4 turns the wheel up (away from you), 5 down
  xdotool mousemove --window "$window" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)) click "$3"
  sleep 0.15
}
# A picture of the window now, kept as NAME.png among the artifacts, to compare.
probe() {
  sleep 0.1
  import -window "$window" "$artifacts/probe-$1.png" 2>/dev/null || fail "no picture for $1"
}
# Fails unless two probes differ (in the rectangle x0 y0 x1 y1 of the screen, when given).
differs() {
  local a="$artifacts/probe-$1.png" b="$artifacts/probe-$2.png"
  if [ $# -ge 6 ]; then
    local geometry="$((($5 - $3) * scale))x$((($6 - $4) * scale))+$(($3 * scale))+$(($4 * scale))"
    a="$a[$geometry]"
    b="$b[$geometry]"
  fi
  local changed
  changed=$(compare -metric AE "$a" "$b" null: 2>&1 | sed 's/ .*//')
  [ "${changed%%.*}" -gt 0 ] 2>/dev/null || fail "$2 shows what $1 showed (${changed:-?} pixels differ)"
}
screen() { tap $((($1 - 1) * 48 + 24)) 312; }  # the bottom bar: 1 SONG .. 5 FILE
view() { tap "$1" 295; }                      # the view bar's button at x
row_y() { echo $((59 + (23 - ($1 - 36)) * 7 + 3)); }  # a pitch's row in the piano roll
beat_x() { echo $((22 + $1 * 24 + 2)); }              # a beat's column at zoom 3

open_studio() {
  # No terminal: Ctrl+C has nobody to ask and keeps the backup instead.
  (cd "$program" && exec ./quavrion </dev/null >>"$program/studio.log" 2>&1) &
  studio_pid=$!
  window=""
  while in_time && [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name Quavrion 2>/dev/null | head -1)
    [ -n "$window" ] || sleep 0.1
  done
  [ -n "$window" ] || fail "no studio window"
  scale=$(($(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p') / 240))
  [ "$scale" -ge 1 ] || scale=1
}
start_studio() {
  open_studio
  # The splash holds the window for a while: the track screen's lit SONG
  # button says it is over.
  until [ "$(pixel 2 312)" = "39618B" ]; do
    in_time || fail "the track screen did not appear"
    sleep 0.2
  done
}
# Waits for an exit the studio makes by itself (a signal's, a close's).
wait_exit() {
  while in_time && kill -0 "$studio_pid" 2>/dev/null; do sleep 0.1; done
  kill -0 "$studio_pid" 2>/dev/null && fail "the studio did not exit ($1)"
  wait "$studio_pid" || fail "the studio exited with $? ($1)"
  studio_pid=""
}
quit_studio() {
  key Escape
  shot exit-prompt
  tap 120 155  # "Exit Program?" Yes
  while in_time && kill -0 "$studio_pid" 2>/dev/null; do sleep 0.1; done
  kill -0 "$studio_pid" 2>/dev/null && fail "the studio did not exit"
  wait "$studio_pid" || fail "the studio exited with $?"
  studio_pid=""
}
title() { xdotool getwindowname "$window"; }
# Waits up to five seconds for a shell condition.
wait_for() {
  for _ in $(seq 1 50); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

echo "e2e: the studio on display $DISPLAY"
start_studio
shot 1-song-empty

# Channel 1: the classic synthesizer, clicked on its name.
screen 3
view 20
tap 70 60  # "Classic Synthesizer"
shot 3-voice-classic-synth

# Four notes drawn with the pen (Ctrl held), one every two beats.
screen 2
xdotool keydown ctrl
for beat in 0 2 4 6; do tap "$(beat_x $beat)" "$(row_y $((45 + beat)))"; done
xdotool keyup ctrl
# A cutoff lane: the lane's source menu (Instrument), its parameter
# (Cutoff), then the pen tool from the tool menu and a rising ramp.
tap 10 257
tap 50 238
tap 50 210
tap 10 237
tap 40 254
drag 23 275 213 245
shot 2-roll-notes-and-cutoff

# Channel 2: the drum machine, kick and snare on every beat of four bars.
key Down
screen 3
view 20
tap 55 120  # "Drum Machine"
shot 3-voice-drum-machine
screen 2
for half in 0 1; do
  for beat in 0 1 2 3 4 5 6 7; do
    tap "$(beat_x $beat)" "$(row_y $((beat % 2 ? 38 : 36)))"
  done
  [ "$half" -eq 0 ] && for _ in 1 2 3 4 5 6 7 8; do key Right; done
done
shot 2-roll-drums

# A delay in the drum channel's first slot.
screen 4
view 40
tap 100 97   # "Set" of slot 1
tap 100 116  # "Delay"
shot 4-mix-channel-delay
view 120
shot 4-mix-effects

# Play from the start for two seconds.
screen 1
tap 45 31  # back to the start
key space
sleep 2
shot 1-song-playing
key space

# Save as "mine".
screen 5
view 120
tap 25 152  # "Save" under its button
xdotool type --delay 50 mine
shot 5-save-dialog
key Return
shot 5-saved
wait_for '[ -s "$program/songs/mine.song" ]' || fail "songs/mine.song was not saved"
quit_studio

# Again: load it from the list (its only song).
start_studio
screen 5
view 40
tap 60 33    # "mine.song"
shot 5-load-list
tap 25 263  # "Load" under its button
wait_for '[ "$(title)" = "mine.song - Quavrion" ]' || fail "the loaded song's title is \"$(title)\""
screen 1
shot 1-song-loaded
# Exported from the studio: the WAV that quavrion-render makes of the file.
screen 5
view 120
tap 70 210  # "Export Audio"
xdotool type --delay 50 mine
key Return
wait_for '[ -s "$program/songs/mine.wav" ]' || fail "songs/mine.wav was not exported"
shot 5-exported
quit_studio

cp "$program/songs/mine.song" "$artifacts/"

# A third start, for the desktop's own gestures: each must change what it should.
start_studio
screen 5
view 40
xdotool mousemove --window "$window" $((60 * scale)) $((33 * scale)) click --repeat 2 --delay 80 1  # double click
wait_for '[ "$(title)" = "mine.song - Quavrion" ]' || fail "a double click on mine.song did not load it"
[ "$(pixel 2 312)" = "39618B" ] || fail "after loading, the bottom bar does not light SONG"
probe tracks
wheel 120 150 5                                   # the wheel scrolls the tracks
probe tracks-wheeled
differs tracks tracks-wheeled 0 59 240 287
wheel 120 150 4
key Right                                         # one beat
probe one-beat
key Left
xdotool keydown --window "$window" Right; sleep 0.8; xdotool keyup --window "$window" Right
probe held-right                                  # a held arrow repeats: further than one beat
differs one-beat held-right 0 40 240 60
xdotool keydown ctrl; wheel 120 150 4; xdotool keyup ctrl   # Ctrl+wheel zooms in
probe tracks-zoomed
differs held-right tracks-zoomed 0 40 240 287
key f                                             # Fit Song: from the start, the whole song
probe tracks-fit
differs tracks-zoomed tracks-fit 0 40 240 287
key Prior Prior Prior                             # x1, x2, x3 again
screen 2
xdotool mousemove --window "$window" $(($(beat_x 0) * scale + scale)) $(($(row_y 45) * scale + scale)) click 3
sleep 0.2                                         # a right click erases the first note
key ctrl+a
key ctrl+d                                        # the two bars again, after themselves
key ctrl+s                                        # back to mine.song, no question
shot 2-roll-duplicated
wait_for '! cmp -s "$program/songs/mine.song" "$artifacts/mine.song"' || fail "Ctrl+S did not write mine.song"
cp "$program/songs/mine.song" "$artifacts/mine-edited.song"
screen 5
view 200
probe setup
wheel 198 40 4                                    # the wheel turns Master Tune
probe setup-wheeled
differs setup setup-wheeled 180 20 220 70
drag 198 156 198 172                              # a drag down turns Metronome Vol down
probe setup-dragged
differs setup-wheeled setup-dragged 180 135 220 185
# F11: full screen. Xvfb has no window manager to resize the window, but
# the studio then lays its picture out for the whole screen: it moves.
sleep 1.6  # the status line's name of the knob goes
probe windowed
key F11
probe full-screen
differs windowed full-screen
key F11
probe windowed-again
# The preferences above the live "Resources" meters are as they were.
area="$((240 * scale))x$((190 * scale))+0+0"
same=$(compare -metric AE "$artifacts/probe-windowed.png[$area]" "$artifacts/probe-windowed-again.png[$area]" null: 2>&1 |
  sed 's/ .*//')
[ "${same%%.*}" = "0" ] || fail "F11 again did not bring the window back as it was ($same pixels differ)"
quit_studio
# What was saved: the notes, through the MIDI export.
"$build/app/quavrion-midi" "$artifacts/mine.song" "$artifacts/mine.mid" || fail "the MIDI export failed"
listing=$(/usr/bin/python3 "$root/tests/support/mido_notes.py" "$artifacts/mine.mid")
notes=$(echo "$listing" | awk '$1 == "note"' | wc -l)
if [ "$listing" = "missing-mido" ]; then
  echo "e2e: notes not counted (no python3-mido)"
elif [ "$notes" -ne 20 ]; then
  fail "the saved song holds $notes notes, not 4 + 16"
fi
edited=$("$build/app/quavrion-midi" "$artifacts/mine-edited.song" "$artifacts/mine-edited.mid" &&
  /usr/bin/python3 "$root/tests/support/mido_notes.py" "$artifacts/mine-edited.mid" | awk '$1 == "note"' | wc -l)
if [ "$listing" != "missing-mido" ] && [ "${edited:-0}" -ne 22 ]; then
  fail "after the right click and Ctrl+D the song holds ${edited:-?} notes, not 3 + 3 + 16"
fi
"$build/app/quavrion-render" "$artifacts/mine.song" "$artifacts/mine.wav" || fail "the render failed"
cmp -s "$program/songs/mine.wav" "$artifacts/mine.wav" || fail "the studio's export differs from quavrion-render's"
peak=$(sox "$artifacts/mine.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }' || fail "the render is silent (peak ${peak:-?})"

# Unsaved work through the desktop's exits. The window's close button asks
# "Song Not Saved" (a direction key cancels it); Ctrl+C with no terminal to
# answer, and SIGTERM over the open options menu, write the backup and exit;
# each next start offers it ("Restore Unsaved Song?" Yes) with the edit.
lit=39618B  # the SONG button of the bottom bar, lit
start_studio
screen 2
xdotool keydown ctrl
tap "$(beat_x 3)" "$(row_y 55)"
xdotool keyup ctrl
screen 1
wait_for '[ "$(title | cut -c1)" = "*" ]' || fail "the edit did not mark the song unsaved: \"$(title)\""
/usr/bin/python3 "$root/tests/support/close_window.py" "$window" || fail "the close request could not be sent"
wait_for '[ "$(pixel 2 312)" != "$lit" ]' || fail "the close button did not ask"
dimmed=$(pixel 2 312)
shot close-asks
kill -0 "$studio_pid" 2>/dev/null || fail "the close button ended the studio"
key Left
wait_for '[ "$(pixel 2 312)" = "$lit" ]' || fail "the question stayed"
kill -INT "$studio_pid"
wait_exit "Ctrl+C"
open_studio
wait_for '[ "$(pixel 2 312)" = "$dimmed" ]' || fail "no backup offered after Ctrl+C"
shot restore-offered
tap 120 155  # "Restore Unsaved Song?" Yes
wait_for '[ "$(title | cut -c1)" = "*" ]' || fail "the restored song is not the unsaved edit: \"$(title)\""
key F1
shot options-menu-open
kill -TERM "$studio_pid"
wait_exit "SIGTERM over the options menu"
open_studio
wait_for '[ "$(pixel 2 312)" = "$dimmed" ]' || fail "no backup offered after SIGTERM"
tap 120 155
wait_for '[ "$(title | cut -c1)" = "*" ]' || fail "the song restored after SIGTERM is not the edit"
kill -HUP "$studio_pid"
wait_exit "SIGHUP"

echo "e2e: passed in $(($(date +%s) - started)) s: $notes notes saved, loaded and rendered (peak $peak);" \
  "$shots pictures in $artifacts"
