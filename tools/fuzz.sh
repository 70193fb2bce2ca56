#!/usr/bin/env bash
# Builds the fuzz targets of the file readers and `val` with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in fuzz-build/ and runs each
# for a bounded time: tools/fuzz.sh [seconds per target, default 60] [target...]
# A finding is copied to tests/fixtures/fuzz/<reader>/, where the plan tests
# replay it from then on; the script then ends with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(plan_index plan_records plan_panels settings_raziviv settings_rorevaza settings_zaduzer settings_placement vb_val dxf_part dxf_info
    texture_conversion plan_roundtrip plan_folder)
fi

# A fuzz-build/ configured from fuzz/ alone (before the targets joined the main
# tree) is configured afresh; its corpus stays.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' fuzz-build/CMakeCache.txt; then
  rm -rf fuzz-build/CMakeCache.txt fuzz-build/CMakeFiles
fi
cmake -S . -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVEX_SANITIZE=ON -DHALVEX_FUZZ=ON -DHALVEX_BENCH=OFF >/dev/null
cmake --build fuzz-build -j4 --target halvex_fuzz

status=0
for t in "${targets[@]}"; do
  corpus=fuzz-build/corpus/$t
  findings=fuzz-build/findings/$t
  fixtures=tests/fixtures/fuzz/$t
  mkdir -p "$corpus" "$findings" "$fixtures"
  echo "== $t: ${secs}s"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "fuzz-build/fuzz/${t}_fuzz" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" "$corpus" "$fixtures"; then
    status=1
    for f in "$findings"/*; do
      [ -f "$f" ] || continue
      cp "$f" "$fixtures/$(basename "$f")"
      echo "finding kept as $fixtures/$(basename "$f")"
    done
  fi
done
exit $status
