#!/usr/bin/env bash
# A scheduled copy and a copy from the window of the same procedure, started together: the two
# copies run at the same time, each with other data (the procedure's source is a link that is
# pointed at another file between the two starts), and the destination, watched all along, always
# holds one whole file (the old one, or the data of one of the two copies, never a mix) and ends
# with the data of a copy that reported success.
source "$(dirname "$0")/lib.sh" "$@"

wineserver -k 2>/dev/null || true
wineserver -p

readonly size=$((2 << 30)) edge=$((1 << 20))

# A large file that is quick to make: its own random first and last megabyte around a hole.
make_source() {
  head -c "$edge" /dev/urandom >"$1"
  truncate -s $((size - edge)) "$1"
  head -c "$edge" /dev/urandom >>"$1"
}

# Which whole file the destination holds right now: old, a, b; gone when its name is free; or
# mixed. Its size, first and last megabyte are read through one open file, so a rename meanwhile
# cannot mix two files into one answer.
destination_holds() {
  local name
  exec 3<"$destination" 2>/dev/null || {
    echo gone
    return
  }
  local fingerprint
  fingerprint="$(stat -L -c %s /dev/fd/3) $(head -c "$edge" <&3 | md5sum) $(tail -c "$edge" <&3 | md5sum)"
  exec 3<&-
  for name in old a b; do
    [ "$fingerprint" = "${fingerprints[$name]}" ] && echo "$name" && return
  done
  echo mixed
}

fingerprint_of() {
  echo "$(stat -L -c %s "$1") $(head -c "$edge" "$1" | md5sum) $(tail -c "$edge" "$1" | md5sum)"
}

temporary_files() { find "$work/kopije" -name '~kalvendo-*.tmp' | wc -l; }

reset_store
mkdir -p "$work/baze" "$work/kopije"
make_source "$work/baze/a.gdb"
make_source "$work/baze/b.gdb"
destination="$work/kopije/baza.gdb"
head -c 3000000 /dev/urandom >"$destination"
cp "$destination" "$work/stara.gdb"
declare -A fingerprints=(
  [old]=$(fingerprint_of "$work/stara.gdb")
  [a]=$(fingerprint_of "$work/baze/a.gdb")
  [b]=$(fingerprint_of "$work/baze/b.gdb")
)
ln -s "$work/baze/a.gdb" "$work/izvor.gdb"
add_procedure 1 'Dnevna baza' "$(winpath "$work/izvor.gdb")" "$(winpath "$destination")" 1 1
store_value BrojProcedura 1

start_program
choose_procedure 1
click_copy
for _ in $(seq 1 200); do
  [ "$(temporary_files)" -ge 1 ] && break
  sleep 0.05
done
[ "$(temporary_files)" -ge 1 ] || fail "the window's copy made no temporary file"

# The window's copy reads a.gdb; from now on the procedure's source is b.gdb.
ln -sfn "$work/baze/b.gdb" "$work/izvor.gdb"
"$runner" "$program" /copy 'Dnevna baza' >"$work/scheduled.txt" 2>/dev/null &
scheduled=$!

seen=" "
together=no
while kill -0 "$scheduled" 2>/dev/null || [ "$(temporary_files)" -gt 0 ]; do
  holds=$(destination_holds)
  if [ "$holds" = gone ]; then
    # A file is replaced by two renames under Wine: the old one waits under a backup name.
    [ -n "$(find "$work/kopije" -name '~kalvendo-*.bak.*')" ] || [ -e "$destination" ] ||
      fail "the destination is gone and no backup holds it"
  fi
  [ "$holds" != mixed ] || fail "the destination holds a mix of files"
  [[ "$seen" == *" $holds "* ]] || seen="$seen$holds "
  [ "$(temporary_files)" -lt 2 ] || together=yes
done
scheduled_status=0
wait "$scheduled" || scheduled_status=$?
[ "$together" = yes ] || fail "the two copies did not run at the same time"

# The window's box: success or the copy error, as the run went.
wait_window '^(Information|Error)$' >/dev/null
if xdotool search --onlyvisible --name '^Information$' >/dev/null 2>&1; then
  close_box Information 'Kopiranje ja zavrseno!' Return
  window_copied=yes
else
  close_box Error 'Greska u kopiranju fajla!' Return
  window_copied=no
fi

scheduled_text=$(tr -d '\r' <"$work/scheduled.txt")
case $scheduled_status in
0) [ "$scheduled_text" = 'Kopiranje ja zavrseno!' ] || fail "the scheduled copy says '$scheduled_text'" ;;
4) [ "$scheduled_text" = 'Greska u kopiranju fajla!' ] || fail "the scheduled copy says '$scheduled_text'" ;;
*) fail "the scheduled copy ended with $scheduled_status: '$scheduled_text'" ;;
esac

holds=$(destination_holds)
case $holds in
a) [ "$window_copied" = yes ] || fail "the destination holds the data of the window's failed copy" ;;
b) [ "$scheduled_status" -eq 0 ] || fail "the destination holds the data of the failed scheduled copy" ;;
old) [ "$window_copied" = no ] && [ "$scheduled_status" -ne 0 ] || fail "both copies reported success" ;;
*) fail "the destination ends as '$holds'" ;;
esac
case $holds in
a | b) cmp -s "$work/baze/$holds.gdb" "$destination" || fail "the destination is not all of $holds.gdb" ;;
old) cmp -s "$work/stara.gdb" "$destination" || fail "the old destination is not whole" ;;
esac
[ "$(ls -A "$work/kopije")" = baza.gdb ] || fail "the destination's folder holds $(ls -A "$work/kopije")"
echo "two at once: the destination held$seen; the window's copy succeeded: $window_copied," \
  "the scheduled one ended with $scheduled_status"

click_close
wait_program_end
echo "two_at_once: passed"
