#!/usr/bin/env bash
# Installs what is needed, builds the program and runs every test twice: as
# released, and with AddressSanitizer and UndefinedBehaviorSanitizer. Builds
# the fuzz targets too, without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  # An X server for the tests that draw with OpenGL; the others use the
  # offscreen platform. -noreset: by default the server resets each time its
  # last client leaves, and a test program connecting during that reset is
  # refused ("could not connect to display") and aborts.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs" --timeout 600)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The fuzz targets, built only (tools/fuzz.sh runs them): they are built with
# clang, which refuses some code GCC takes, so a build here keeps them buildable.
cmake -S fuzz -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build fuzz-build -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DHALVEX_SANITIZE=ON -DHALVEX_BENCH=OFF
