#!/bin/sh
# Builds and runs every test: a normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build (clang) that also runs each fuzz target
# briefly (QUAVRION_FUZZ_SECONDS, 10 by default), and a ThreadSanitizer build.
# Exits non-zero when anything fails to build or any test fails.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${QUAVRION_FUZZ_SECONDS:-10}
"$root/scripts/install-packages.sh" || exit 1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

mkdir -p "$root/build"
failed=""
summary=""
started=$(date +%s)

# stage <name> <ctest arguments...> -- <cmake arguments...>
stage() {
  name=$1
  shift
  ctest_args=""
  while [ "$1" != "--" ]; do
    ctest_args="$ctest_args $1"
    shift
  done
  shift
  dir="$root/build/test-$name"
  stage_started=$(date +%s)
  echo "==== $name: configure and build ($dir)"
  if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"
    failed="$failed $name(configure)"
    return
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    failed="$failed $name(build)"
    return
  fi
  echo "==== $name: tests"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 $ctest_args >"$dir.ctest.log" 2>&1
  result=$?
  cat "$dir.ctest.log"
  line=$(grep -E "tests passed|No tests were found" "$dir.ctest.log" | tail -1)
  summary="$summary
$name: ${line:-no summary} ($(($(date +%s) - stage_started)) s)"
  [ "$result" -eq 0 ] || failed="$failed $name"
}

# Line tables only: sanitizer reports and failures keep their file and line,
# and a clean machine with two cores links the test programs much faster.
debug_flags="-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
debug_flags_cxx="-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

stage normal -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "$debug_flags" "$debug_flags_cxx" -DQUAVRION_SANITIZE=none -DQUAVRION_BUILD_FUZZ=OFF
# The studio end to end in a real window on a virtual display (skipped, with
# one line saying why, where there is none).
e2e_started=$(date +%s)
if "$root/scripts/e2e.sh" "$root/build/test-normal" "$root/build/e2e" >"$root/build/e2e.log" 2>&1; then
  e2e_result="passed"
else
  e2e_result="FAILED"
  failed="$failed e2e"
fi
cat "$root/build/e2e.log"
summary="$summary
e2e: $e2e_result, $(tail -1 "$root/build/e2e.log") ($(($(date +%s) - e2e_started)) s)"
# One clang build serves the AddressSanitizer + UndefinedBehaviorSanitizer
# tests and the fuzz targets, which ctest runs alongside them.
stage asan-and-fuzz -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "$debug_flags" "$debug_flags_cxx" -DQUAVRION_SANITIZE=address -DQUAVRION_BUILD_BENCH=OFF \
  -DQUAVRION_BUILD_FUZZ=ON -DQUAVRION_FUZZ_SECONDS="$fuzz_seconds" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage tsan -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "$debug_flags" "$debug_flags_cxx" -DQUAVRION_SANITIZE=thread -DQUAVRION_BUILD_BENCH=OFF \
  -DQUAVRION_BUILD_FUZZ=OFF

elapsed=$(($(date +%s) - started))
echo "==== summary ($((elapsed / 60)) min $((elapsed % 60)) s)$summary"
# One plain line over all stages: "N passed, N failed".
echo "$summary" | awk '/tests failed out of/ {
    for (i = 1; i <= NF; i++) { if ($i == "failed") f = $(i - 2); if ($i == "of") n = $(i + 1) }
    failed += f; total += n }
  END { printf "tests: %d passed, %d failed\n", total - failed, failed }'
if [ -n "$failed" ]; then
  echo "FAILED:$failed"
  exit 1
fi
echo "All stages passed."
