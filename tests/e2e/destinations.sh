#!/usr/bin/env bash
# Destinations that operators really have, copied through the real window: a folder on another
# volume written with a forward slash, a link to a file, a path of 255 characters, and a copy
# killed part-way, which leaves the old file whole and nothing else in its folder.
source "$(dirname "$0")/lib.sh" "$@"

# Another volume: a tmpfs folder, reached from the work folder through a folder link.
other=$(mktemp -d /dev/shm/kalvendo-e2e.XXXXXX)
trap 'cleanup; rm -rf "$other"' EXIT

store_procedure() { add_procedure "$1" "$2" "$3" "$4" 1 1; }

# Copies the procedure at this position and closes the box that reports success.
copy_procedure() {
  choose_procedure "$1"
  click_copy
  close_box Information 'Kopiranje ja zavrseno!' Return
}

reset_store
mkdir -p "$work/baze" "$work/kopije"
head -c 200000 /dev/urandom >"$work/baze/dnevna.gdb"
# Sparse, so that it is made at once; copying it takes long enough to be killed part-way.
truncate -s 2G "$work/baze/velika.gdb"

ln -s "$other" "$work/mnt"
store_procedure 1 'Drugi disk' "$(winpath "$work/baze/dnevna.gdb")" "$(winpath "$work")\\mnt/kopija.gdb"

head -c 1000 /dev/urandom >"$other/baza.gdb"
ln -s "$other/baza.gdb" "$work/veza.gdb"
store_procedure 2 'Veza' "$(winpath "$work/baze/dnevna.gdb")" "$(winpath "$work/veza.gdb")"

long_folder=$(winpath "$work/$(printf 'd%.0s' $(seq 1 120))")\\
long_destination=$long_folder$(printf 'k%.0s' $(seq 1 $((255 - ${#long_folder} - 4)))).gdb
[ ${#long_destination} -eq 255 ] || fail "the long destination has ${#long_destination} characters"
store_procedure 3 'Duga putanja' "$(winpath "$work/baze/dnevna.gdb")" "$long_destination"

head -c 1000 /dev/urandom >"$work/kopije/velika.gdb"
cp "$work/kopije/velika.gdb" "$work/stara.gdb"
store_procedure 4 'Velika' "$(winpath "$work/baze/velika.gdb")" "$(winpath "$work/kopije/velika.gdb")"
store_value BrojProcedura 4

start_program

# Into a new file on the other volume, then over it.
copy_procedure 1
expect_same "$work/baze/dnevna.gdb" "$other/kopija.gdb"
head -c 300000 /dev/urandom >"$work/baze/dnevna.gdb"
copy_procedure 1
expect_same "$work/baze/dnevna.gdb" "$other/kopija.gdb"

copy_procedure 2
[ -L "$work/veza.gdb" ] || fail "the link was replaced by a file"
expect_same "$work/baze/dnevna.gdb" "$other/baza.gdb"
expect_only "$other" "baza.gdb kopija.gdb"

# Into a new file with its folder created, then over it.
copy_procedure 3
copy_procedure 3
long_linux=$work/$(printf 'd%.0s' $(seq 1 120))
expect_same "$work/baze/dnevna.gdb" "$long_linux/${long_destination##*\\}"
expect_only "$long_linux" "${long_destination##*\\}"

# Killed as a power cut or the task manager would: the Windows process itself, not the runner.
windows_pid=$(xdotool getwindowpid "$main") || fail "the window names no process"
choose_procedure 4
click_copy
for _ in $(seq 1 200); do
  leftover=$(find "$work/kopije" -name '~kalvendo-*.tmp' -size +0 | head -n 1)
  [ -n "$leftover" ] && break
  sleep 0.05
done
[ -n "$leftover" ] || fail "the copy made no temporary file"
kill -KILL "$windows_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
expect_same "$work/stara.gdb" "$work/kopije/velika.gdb"
# The temporary file was marked for deletion until whole: the system removes it with the process.
for _ in $(seq 1 100); do
  [ -e "$leftover" ] || break
  sleep 0.05
done
expect_only "$work/kopije" "velika.gdb"

start_program
copy_procedure 4
expect_only "$work/kopije" "velika.gdb"
expect_same "$work/baze/velika.gdb" "$work/kopije/velika.gdb"
expect_only "$work" "baze kopije mnt program.log stara.gdb veza.gdb $(basename "$long_linux")"
click_close
wait_program_end
echo "destinations: passed"
