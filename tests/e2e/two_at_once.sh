#!/usr/bin/env bash
# A scheduled copy and a copy from the window of the same procedure, started together, each with
# other data (the procedure's source is a link that is pointed at another file between the two
# starts): the scheduled copy waits until the window's has ended, both succeed, the destination,
# watched all along, always holds one whole file (the old one, or the data of one of the two
# copies, never a mix) and ends with the data of the copy that came last. Then five scheduled
# copies of one procedure at once: every one succeeds.
source "$(dirname "$0")/lib.sh" "$@"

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
mkdir -p "$work/pet"
head -c $((64 << 20)) /dev/urandom >"$work/baze/pet.gdb"
add_procedure 2 'Pet' "$(winpath "$work/baze/pet.gdb")" "$(winpath "$work/pet/baza.gdb")" 1 1
store_value BrojProcedura 2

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
while kill -0 "$scheduled" 2>/dev/null || [ "$(temporary_files)" -gt 0 ]; do
  holds=$(destination_holds)
  if [ "$holds" = gone ]; then
    # A file is replaced by two renames under Wine: the old one waits under a backup name.
    [ -n "$(find "$work/kopije" -name '~kalvendo-*.bak.*')" ] || [ -e "$destination" ] ||
      fail "the destination is gone and no backup holds it"
  fi
  [ "$holds" != mixed ] || fail "the destination holds a mix of files"
  [[ "$seen" == *" $holds "* ]] || seen="$seen$holds "
  [ "$(temporary_files)" -lt 2 ] || fail "the two copies wrote the destination at the same time"
done
scheduled_status=0
wait "$scheduled" || scheduled_status=$?

close_box Information 'Kopiranje ja zavrseno!' Return
scheduled_text=$(tr -d '\r' <"$work/scheduled.txt")
[ "$scheduled_status" -eq 0 ] && [ "$scheduled_text" = 'Kopiranje ja zavrseno!' ] ||
  fail "the scheduled copy ended with $scheduled_status: '$scheduled_text'"
[ "$(destination_holds)" = b ] || fail "the destination ends as '$(destination_holds)', not b"
expect_same "$work/baze/b.gdb" "$destination"
expect_only "$work/kopije" "baza.gdb"
echo "two at once: the destination held$seen"

click_close
wait_program_end

# Five scheduled copies of one procedure started together wait for each other: every one copies.
pids=()
for n in 1 2 3 4 5; do
  "$runner" "$program" /copy Pet >"$work/pet-$n.txt" 2>/dev/null &
  pids+=($!)
done
for n in 1 2 3 4 5; do
  status=0
  wait "${pids[$((n - 1))]}" || status=$?
  [ "$status" -eq 0 ] || fail "copy $n of five ended with $status: $(tr -d '\r' <"$work/pet-$n.txt")"
done
expect_same "$work/baze/pet.gdb" "$work/pet/baza.gdb"
expect_only "$work/pet" "baza.gdb"
echo "two_at_once: passed"
