#!/usr/bin/env bash
# Usage: tools/write-guard.sh DIR... -- COMMAND [ARG...]
#
# Runs COMMAND so that it can write only in the DIRs, the temporary folders
# (/tmp, $TMPDIR, /dev/shm) and the terminals: in a mount namespace of its own
# where every other mount is read-only. A test that aims a writer at the
# machine (run as root, a broken refusal would replace /dev/full) then fails
# with "read-only file system" instead of changing the machine. Writing to a
# device (/dev/null) still works; making, replacing or removing one does not.
# The mounts are changed in the private namespace only; the machine's stay as
# they are.
#
# Where the machine allows no namespace (not root, a container without
# CAP_SYS_ADMIN) COMMAND runs unguarded, and a warning says so; in CI
# (CI set, as CI services do, to anything but "false" or "0") it does not
# run and the guard fails, so that an unguarded run never passes for a
# guarded one.
set -euo pipefail

writable=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  writable+=("$(realpath -m "$1")")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: $0 DIR... -- COMMAND [ARG...]" >&2
  exit 2
fi
shift

unguarded() {
  case "${CI:-}" in
    "" | false | 0) ;;
    *)
      echo "write-guard: ERROR: $1; in CI the tests never run without the guard against writes outside their folders" >&2
      exit 1
      ;;
  esac
  echo "write-guard: WARNING: $1; the tests run WITHOUT the guard against writes outside their folders" >&2
  shift
  exec "$@"
}

if [ "${HALVEX_WRITE_GUARD_INSIDE:-}" != 1 ]; then
  if ! unshare -m --propagation private true 2>/dev/null; then
    unguarded "no private mount namespace here (unshare -m is not permitted)" "$@"
  fi
  export HALVEX_WRITE_GUARD_INSIDE=1
  exec unshare -m --propagation private bash "$0" "${writable[@]}" -- "$@"
fi
unset HALVEX_WRITE_GUARD_INSIDE

# Inside the namespace: each writable folder becomes a mount of its own, then
# every other mount is remounted read-only (a bind remount changes this
# namespace's view only, never the file system's own flags). The bind takes
# the mounts below the folder with it, and they stay writable: a bind of the
# folder alone would cover them, and a build tree on a tmpfs under /tmp would
# show the programs that were there before the mount.
writable+=(/tmp /dev/shm /dev/pts)
if [ -n "${TMPDIR:-}" ]; then writable+=("$(realpath -m "$TMPDIR")"); fi
for dir in "${writable[@]}"; do
  [ -d "$dir" ] || continue
  mountpoint -q "$dir" || mount --rbind "$dir" "$dir"
done
keep() {
  local m=$1 dir
  for dir in "${writable[@]}"; do
    case $m in "$dir" | "${dir%/}"/*) return 0 ;; esac
  done
  return 1
}
while read -r target; do
  target=$(printf '%b' "$target")  # findmnt escapes blanks as \x20
  keep "$target" && continue
  mount -o remount,bind,ro "$target" 2>/dev/null || {
    # / and /dev must be read-only, or there is no guard at all.
    if [ "$target" = / ] || [ "$target" = /dev ]; then
      HALVEX_WRITE_GUARD_FAILED=1
    fi
  }
done < <(findmnt -rn -o TARGET)
if [ -n "${HALVEX_WRITE_GUARD_FAILED:-}" ]; then
  unguarded "/ or /dev cannot be made read-only here" "$@"
fi
echo "write-guard: only ${writable[*]} are writable" >&2
exec "$@"
