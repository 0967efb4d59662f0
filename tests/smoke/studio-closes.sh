#!/bin/sh
# Starts the studio with SDL's dummy video and audio drivers, asks it to close
# the way a desktop does (SIGTERM becomes the window's close request) and
# expects exit code 0.
set -u
exe="$1"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the studio ended by itself (exit $?) instead of running" >&2
  exit 1
fi
kill -TERM "$pid"
# Up to 10 s to close.
i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "the studio did not close within 10 s" >&2
  exit 1
fi
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || echo "the studio closed with exit code $rc" >&2
exit "$rc"
