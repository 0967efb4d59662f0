#!/bin/sh
# A fuzz target that reads its input from a file, ended by SIGTERM or SIGINT
# at moments spread over its run, must leave no /tmp/quavrion-fuzz-<pid>/.
#   signal-cleanup.sh FUZZER SEEDS
set -u
fuzzer=$1
seeds=$2
corpus=$(mktemp -d /tmp/quavrion-fuzz-corpus-XXXXXX)
failed=0
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$fuzzer" -max_total_time=30 -max_len=4096 "$corpus" "$seeds" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$((2 + i))"
  if [ $((i % 2)) -eq 0 ]; then kill -TERM $pid; else kill -INT $pid; fi
  wait $pid
  if [ -e "/tmp/quavrion-fuzz-$pid" ]; then
    echo "signal-cleanup: run $i left /tmp/quavrion-fuzz-$pid"
    rm -rf "/tmp/quavrion-fuzz-$pid"
    failed=1
  fi
done
rm -rf "$corpus"
[ $failed -eq 0 ] && echo "signal-cleanup: nothing left after 10 signals"
exit $failed
