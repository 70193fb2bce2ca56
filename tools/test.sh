#!/usr/bin/env bash
# Installs what is needed, builds the program and runs every test twice: as
# released (GCC), and built with clang with AddressSanitizer and
# UndefinedBehaviorSanitizer. The second tree builds the fuzz targets too,
# without running them, so every test and fuzz target builds with both
# compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
root=$PWD

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  # An X server for the tests that draw with OpenGL; the others use the
  # offscreen platform. -noreset: by default the server resets each time its
  # last client leaves, and a test program connecting during that reset is
  # refused ("could not connect to display") and aborts.
  # The tests run under tools/write-guard.sh: they may write in the build
  # tree and the temporary folders only, so a test aimed at the machine (as
  # root, at /dev/full) fails instead of changing it. The X server stays
  # outside the guard.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    bash "$root/tools/write-guard.sh" "$PWD" -- ctest --output-on-failure -j "$jobs" --timeout 600)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_WERROR=ON
# clang refuses some code GCC takes; its tree also builds the fuzz targets
# (tools/fuzz.sh runs them), which need clang for libFuzzer.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DHALVEX_SANITIZE=ON -DHALVEX_FUZZ=ON \
  -DHALVEX_BENCH=OFF -DHALVEX_WERROR=ON
