#!/bin/sh
# The long live-timing runs against JACK servers on the dummy driver: the
# metronome recorded from the studio's ports for 30 s at every period and
# tempo, and 60 s of the demo song while the interface is busy, which must
# count no drop-out. The normal test run listens a few seconds only.
# Usage: scripts/live-timing.sh [BUILD_DIR]   (default build/dev)
set -u
build="${1:-build/dev}"
status=0
QUAVRION_LIVE_SECONDS=30 "$build/tests/live_JackMetronomeTimingTest" || status=1
if [ -x "$build/tests/live_JackDropOutTest" ]; then
  QUAVRION_LIVE_SECONDS=60 "$build/tests/live_JackDropOutTest" || status=1
fi
exit "$status"
