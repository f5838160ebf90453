#!/usr/bin/env bash
# The fault layer driven from a shell as the end-to-end scenarios drive it: mount, rules, unmount,
# and no mount left behind by a script that ends or is killed. Exits 77 (skipped) where the layer
# cannot mount (no root, no /dev/fuse, no python3-fusepy).
set -euo pipefail
source "$(dirname "$0")/faults.sh"

work=$(mktemp -d /tmp/kalvendo-faults-test.XXXXXX)
# The scripts below that mount for themselves leave nothing behind either when a check fails.
trap 'fault_unmount_all; umount -l "$work"/ended "$work"/killed 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mounted() { grep -q " $1 fuse.faultfs " /proc/mounts; }

mkdir "$work/backing" "$work/volume"
head -c 5000 /dev/urandom >"$work/backing/baza.gdb"
if ! fault_mount "$work/backing" "$work/volume"; then
  [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] && exit 77
  fail "cannot mount as root"
fi
mounted "$work/volume" || fail "fault_mount returned before the volume was mounted"
cmp -s "$work/backing/baza.gdb" "$work/volume/baza.gdb" || fail "the files do not pass through"

fault_rules "$work/volume" 'read *.gdb fail-after 1000'
read_bytes=$(cat "$work/volume/baza.gdb" 2>/dev/null | wc -c) && fail "the read did not fail"
[ "$read_bytes" -eq 1000 ] || fail "read $read_bytes bytes before the failure, not 1000"
fault_rules "$work/volume" ''
cmp -s "$work/backing/baza.gdb" "$work/volume/baza.gdb" || fail "the rule stays after it is gone"

fault_unmount "$work/volume"
mounted "$work/volume" && fail "fault_unmount left the volume mounted"

# A script that ends unmounts through its exit trap; one that is killed leaves the layer to
# unmount itself.
# Their layers keep their state below the work folder.
mkdir "$work/ended" "$work/killed"
TMPDIR=$work bash -c 'source "$1"; trap fault_unmount_all EXIT; fault_mount "$2" "$3"' _ \
  "$(dirname "$0")/faults.sh" "$work/backing" "$work/ended"
mounted "$work/ended" && fail "the exit trap left the volume mounted"
(TMPDIR=$work bash -c 'source "$1"; fault_mount "$2" "$3"; kill -9 $$' _ \
  "$(dirname "$0")/faults.sh" "$work/backing" "$work/killed" || true) 2>/dev/null
mounted "$work/killed" || fail "the killed script's volume was never mounted"
for _ in $(seq 1 100); do
  mounted "$work/killed" || break
  sleep 0.1
done
mounted "$work/killed" && fail "the killed script's volume stays mounted"
echo "fault layer shell helpers: ok"
