#!/usr/bin/env bash
# Runs a test program on an X server of its own with a window manager
# (openbox), for the tests of what a window manager keeps of the windows.
# Exits 77 (skipped) when openbox or Xvfb is not installed or openbox does
# not come up.
set -u
if [ "${1:-}" != --inside ]; then
  for tool in openbox xvfb-run xprop; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" --inside "$@"
fi
shift
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
up=0
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then up=1; break; fi
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if [ "$up" != 1 ]; then
  echo "SKIPPED: openbox did not start"
  kill "$wm" 2>/dev/null
  exit 77
fi
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
