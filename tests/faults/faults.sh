# Puts a folder's files behind the fault layer (faultfs.py beside this file) from a shell script,
# for end-to-end scenarios that drive the real program. Source it. Mounting takes root, /dev/fuse
# and Debian's python3-fusepy (scripts/install).
#
#   fault_mount BACKING MOUNTPOINT     shows BACKING at the empty folder MOUNTPOINT; waits until it
#                                      is mounted; fails (status 1, the reason on stderr) otherwise
#   fault_rules MOUNTPOINT 'RULES'     puts these rules in force (one a line, as faultfs.py --help
#                                      tells) and waits until the layer has taken them
#   fault_held MOUNTPOINT              waits up to ten seconds until a read waits at a hold-read
#                                      rule; fails (status 1) otherwise
#   fault_held_file MOUNTPOINT         prints the path of the file that is there while a read waits
#                                      at a hold-read rule, for a program to wait for
#   fault_unmount MOUNTPOINT           unmounts lazily and waits until the layer has ended
#   fault_unmount_all                  every mount this shell made; call it from the EXIT trap
#
# The layer holds on to this shell: when the script dies, even killed, the layer unmounts itself
# within two seconds of the end of the script and of the programs it started (a wineserver among
# them). By hand: `grep kalvendo-faults /proc/mounts`, then `umount -l MOUNTPOINT`.

fault_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
declare -A fault_state=() fault_lifeline=()

# Waits up to ten seconds until the layer's status file holds exactly what the file "expected"
# beside it holds.
fault_await() {
  local i
  for i in $(seq 1 1000); do
    cmp -s "$1/expected" "$1/rules.status" && return 0
    sleep 0.01
  done
  return 1
}

fault_mount() {
  local backing mount state fd i
  backing=$(readlink -f "$1")
  mount=$(readlink -f "$2")
  state=$(mktemp -d "${TMPDIR:-/tmp}/kalvendo-faults.XXXXXX")
  : >"$state/owner"
  exec {fd}<"$state/owner"
  fault_state[$mount]=$state
  fault_lifeline[$mount]=$fd
  /usr/bin/python3 "$fault_here/faultfs.py" --while-open "$state/owner" \
    ${KALVENDO_FAULTFS_LOG:+--log "$KALVENDO_FAULTFS_LOG"} "$backing" "$mount" "$state/rules" ||
    true
  for i in $(seq 1 1000); do
    [ -f "$state/rules.status" ] && break
    sleep 0.01
  done
  if [ "$(head -n 1 "$state/rules.status" 2>/dev/null)" != mounted ]; then
    echo "cannot mount the fault layer: $(head -n 1 "$state/rules.status" 2>/dev/null)" >&2
    fault_forget "$mount"
    return 1
  fi
}

fault_rules() {
  local mount state
  mount=$(readlink -f "$1")
  state=${fault_state[$mount]:?"no fault layer at $mount"}
  printf '%s\n' "$2" >"$state/rules.next"
  { echo mounted; cat "$state/rules.next"; } >"$state/expected"
  mv -f "$state/rules.next" "$state/rules"
  if ! fault_await "$state"; then
    echo "the fault layer did not take the rules: $(head -n 1 "$state/rules.status")" >&2
    return 1
  fi
}

fault_held() {
  local mount state i
  mount=$(readlink -f "$1")
  state=${fault_state[$mount]:?"no fault layer at $mount"}
  for i in $(seq 1 1000); do
    [ -e "$state/rules.held" ] && return 0
    sleep 0.01
  done
  echo "no read waits at the hold on $mount" >&2
  return 1
}

fault_held_file() {
  local mount
  mount=$(readlink -f "$1")
  echo "${fault_state[$mount]:?"no fault layer at $mount"}/rules.held"
}

fault_unmount() {
  local mount state
  mount=$(readlink -f "$1")
  state=${fault_state[$mount]:-}
  [ -n "$state" ] || return 0
  umount -l "$mount" 2>/dev/null || true
  echo unmounted >"$state/expected"
  fault_await "$state" ||
    echo "the fault layer at $mount did not end: is a file in it still open?" >&2
  fault_forget "$mount"
}

fault_forget() {
  local fd=${fault_lifeline[$1]}
  exec {fd}<&-
  rm -rf "${fault_state[$1]}"
  unset "fault_state[$1]" "fault_lifeline[$1]"
}

fault_unmount_all() {
  local mount
  for mount in "${!fault_state[@]}"; do fault_unmount "$mount"; done
}
