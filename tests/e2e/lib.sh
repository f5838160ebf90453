# Helpers for the end-to-end scenarios: they drive the real program under Wine the way an
# operator does (xdotool on the X display) and check the registry and the files it leaves.
# Usage in a scenario: source this file with the paths of kalvendo.exe and the probe
# (tests/e2e/probe.cpp) as $1 and $2.
set -euo pipefail

program=$(readlink -f "$1")
probe=$(readlink -f "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runner="$here/../../cmake/wine-run"
build=$(dirname "$program")
# The prefix the runner uses, so that the store read and reset here is the program's.
export WINEPREFIX="${KALVENDO_WINEPREFIX:-$build/wineprefix}"
export WINEDEBUG=-all
readonly key='HKCU\Software\QUARVIL Computers\Kalvendo\MainForm'
work=$(mktemp -d /tmp/kalvendo-e2e.XXXXXX)
program_pid=
# Folders behind the fault layer: fault_mount, fault_rules, fault_unmount.
source "$here/../faults/faults.sh"

# Wine's frame around an unmanaged window: the client area starts this far inside it.
readonly frame_left=4 frame_top=23

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
  exit 1
}

# A command that fails where nothing checks it ends the scenario all the same (set -e), and says
# which command it was and where, through every function on the way.
on_error() {
  local status=$? i
  trap - ERR
  echo "FAIL: '$BASH_COMMAND' ended with $status" >&2
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    echo "  at $(basename "${BASH_SOURCE[$i]}") line ${BASH_LINENO[$((i - 1))]} (${FUNCNAME[$i]})" >&2
  done
  import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
  exit "$status"
}
set -E
trap on_error ERR

# Ends the Wine server of the prefix and waits until it has gone: `wineserver -k` returns while the
# server is still ending (about two seconds), and a Wine command or server started meanwhile meets
# a server on its way out.
end_wineserver() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wine reg delete "${key%\\MainForm}" /f >/dev/null 2>&1 || true
  # The program itself may still run under Wine (killing the runner does not end it): the next
  # scenario must not find its window.
  end_wineserver
  fault_unmount_all
  [ -f "$work/failure.png" ] || rm -rf "$work"
}
trap cleanup EXIT

# Makes the runner's prefix (the first Wine start) before any window is awaited.
"$runner" cmd /c exit >/dev/null 2>&1 || true
# One Wine server for the whole scenario. A server left idle exits after a few seconds, and a
# `wine` command that starts as it exits can fail (a registry write once did); a server started
# afresh also costs a second or more, and holds a run's output pipe open after the run has ended.
# A server started while another is still ending does not stay: the old one is waited for first.
start_wineserver() {
  end_wineserver
  wineserver -p
}
start_wineserver

# A Windows path for a Linux one.
winpath() { echo "Z:${1//\//\\}"; }

reset_store() { wine reg delete "${key%\\MainForm}" /f >/dev/null 2>&1 || true; }

# Runs a registry command of the scenario's own set-up (`wine reg ...`) and prints what it said.
# One that ends without a word, as one that meets the Wine server as it starts or ends does under
# load, is tried again, twice at most; one that says why it failed is not.
wine_reg() {
  local said attempt
  for attempt in 1 2 3; do
    said=$(wine reg "$@" 2>&1) && return 0
    [ -z "$(tr -d '\r\n' <<<"$said")" ] || break
    sleep 1
  done
  echo "$said" | tr -d '\r'
  return 1
}

store_value() {
  local said
  said=$(wine_reg add "$key" /v "$1" /t REG_SZ /d "$2" /f) || fail "cannot store $1 = '$2': $said"
}

# Stores the procedure at a position: its name, source, destination (Windows paths, stored as
# given) and its overwrite and create-folder options (1 or 0). The count is the caller's.
add_procedure() {
  store_value "Procedura$1" "$2"
  store_value "IzFajl$1" "$3"
  store_value "UFajl$1" "$4"
  store_value "PrepisiAkoPostoji$1" "$5"
  store_value "KreirajDirektorijum$1" "$6"
}

# The stored text of a value, empty when it is missing.
stored_value() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}

expect_value() {
  local actual
  actual=$(stored_value "$1")
  [ "$actual" = "$2" ] || fail "value $1 is '$actual', expected '$2'"
}

# The second file holds the same bytes as the first.
expect_same() { cmp -s "$1" "$2" || fail "$2 differs from $1"; }

# Expects exactly these names (separated by blanks) in the folder.
expect_only() {
  local names expected
  names=$(ls -A "$1" | LC_ALL=C sort | tr '\n' ' ')
  # shellcheck disable=SC2086
  expected=$(printf '%s\n' $2 | LC_ALL=C sort | tr '\n' ' ')
  [ "$names" = "$expected" ] || fail "$1 holds '$names', expected '$expected'"
}

# Waits for a top-level window whose title matches the regular expression; prints its id.
wait_window() {
  local id
  id=$(timeout "${2:-30}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) ||
    fail "no window '$1'"
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
}

# Waits until the window with this id (and title) is no longer shown.
wait_closed() {
  local i
  for i in $(seq 1 100); do
    xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window '$2' stayed open"
}

# Starts the program with these arguments, if any, and waits for its window.
start_program() {
  "$runner" "$program" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  main=$(wait_window '^Kalvendo \[')
  sleep 0.5
}

wait_program_end() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program ended with $status"
}

# Clicks a point of the main window's client area.
click_client() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$main")"
  x=$((X + frame_left + $1))
  y=$((Y + frame_top + $2))
  xdotool mousemove "$x" "$y" click 1
  sleep 0.3
}

# Keyboard focus follows the pointer on a display without a window manager: the pointer goes
# onto the window first.
point_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 12))
  sleep 0.2
}

# Types into the window with the given title and presses Enter.
answer() {
  local id
  id=$(wait_window "$1")
  point_at "$id"
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_closed "$id" "$1"
}

# Presses a key in the window with the given title.
press() {
  local id
  id=$(wait_window "$1")
  point_at "$id"
  xdotool key "$2"
  wait_closed "$id" "$1"
}

# Checks that the message box with this caption says exactly this, then presses a key in it.
close_box() {
  local text
  wait_window "^$1\$" >/dev/null
  text=$("$runner" "$probe" box "$1" | tr -d '\r') || fail "cannot read the box '$1'"
  [ "$text" = "$2" ] || fail "the box '$1' says '$text', expected '$2'"
  press "^$1\$" "$3"
}

title_of_main() { xdotool getwindowname "$main"; }

expect_title() {
  local i title
  for i in $(seq 1 50); do
    title=$(title_of_main)
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window's title is '$title', expected '$1'"
}

# Controls of the main window, at their designed centres in the client area.
click_new() { click_client 566 28; }
click_save() { click_client 534 28; }
click_rename() { click_client 594 28; }
click_unlock() { click_client 630 28; }
click_close() { click_client 668 28; }
click_copy() { click_client 636 164; }
click_browse_source() { click_client 671 77; }
click_browse_destination() { click_client 671 131; }
click_overwrite() { click_client 24 164; }

# Chooses the procedure at a position of the selector with the keyboard, as an operator may.
choose_procedure() {
  point_at "$main"
  click_client 290 29
  local i
  xdotool key Home
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
  sleep 0.5
}

screenshot() { import -window root "$1"; }
