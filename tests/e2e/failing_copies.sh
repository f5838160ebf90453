#!/usr/bin/env bash
# Copies that go wrong, through the real window, as an operator meets them: a source whose disk
# fails half-way (with and without room beside the old file), a destination disk that stores a
# byte wrong without a word, a source that a database server writes while it is copied, a database
# server that opens the destination while the copy runs, a destination link to a backup disk that
# is not there, links planted under a dead copy's names, and what a power cut left in the middle
# of a replace. The operator never sees success for a copy that is not whole, and no file is lost.
# The first two are also copied by a scheduled task, which ends with 4 and says why in its log.
source "$(dirname "$0")/lib.sh" "$@"

store_procedure() { add_procedure "$1" "$2" "$(winpath "$3")" "$(winpath "$4")" "$5" 0; }

copy_fails_with() {
  choose_procedure "$1"
  click_copy
  close_box Error "$2" Return
}

# The names a copy on this computer leaves, for a process that has ended: the computer as the
# program writes its host name (letters, digits and "-" as they are, any other character as "_"
# and four hexadecimal digits).
label=
host=$(hostname)
host=${host%%.*}
for ((i = 0; i < ${#host}; i++)); do
  c=${host:i:1}
  if [[ $c =~ [A-Za-z0-9-] ]]; then label+=$c; else label+=$(printf '_%04x' "'$c"); fi
done
dead="~kalvendo-$label-ffff0-1d9f3c2b4a5e6f7-1"

reset_store
mkdir -p "$work/backing/baze" "$work/backing/kopije" "$work/volume" "$work/server" \
  "$work/podmetnuto" "$work/struja"
if ! fault_mount "$work/backing" "$work/volume"; then
  [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] && exit 77
  fail "cannot mount the fault layer"
fi
head -c $((6 << 20)) /dev/urandom >"$work/backing/baze/izvor.gdb"
head -c $((2 << 20)) /dev/urandom >"$work/stara.gdb"
cp "$work/stara.gdb" "$work/backing/kopije/kopija.gdb"
cp "$work/stara.gdb" "$work/server/kopija.gdb"
cp "$work/backing/baze/izvor.gdb" "$work/izvor.gdb"
store_procedure 1 'Pokvaren disk' "$work/volume/baze/izvor.gdb" "$work/volume/kopije/kopija.gdb" 1
store_procedure 2 'Server' "$work/volume/baze/izvor.gdb" "$work/server/kopija.gdb" 1
ln -s /kalvendo-no-such-disk/kopija.gdb "$work/veza.gdb"
store_procedure 3 'Nema diska' "$work/izvor.gdb" "$work/veza.gdb" 1
ln -s "$work/izvor.gdb" "$work/podmetnuto/$dead.tmp"
store_procedure 4 'Podmetnuto' "$work/izvor.gdb" "$work/podmetnuto/kopija.gdb" 1
head -c 1000 /dev/urandom >"$work/struja/$dead.tmp"
cp "$work/stara.gdb" "$work/struja/$dead.bak.kopija.gdb"
store_procedure 5 'Posle nestanka struje' "$work/izvor.gdb" "$work/struja/kopija.gdb" 0
store_value BrojProcedura 5

start_program

# The source's disk fails half-way: with room beside the old file, and with room for one copy
# only, where the copy would go straight over the old file once the source had been read.
for room in '' "statfs-free $((5 << 20))"; do
  fault_rules "$work/volume" "read izvor.gdb fail-after $((3 << 20))
$room"
  copy_fails_with 1 'Greska u kopiranju fajla!'
  fault_rules "$work/volume" ''
  expect_same "$work/stara.gdb" "$work/backing/kopije/kopija.gdb"
  expect_only "$work/backing/kopije" kopija.gdb
done

# The destination's disk stores one byte of the copy wrong and says nothing: the copy is read back
# before it counts.
fault_rules "$work/volume" "flip * at $((3 << 20))"
copy_fails_with 1 'Greska u kopiranju fajla!'
fault_rules "$work/volume" ''
expect_same "$work/stara.gdb" "$work/backing/kopije/kopija.gdb"
expect_only "$work/backing/kopije" kopija.gdb

# A database server writes into the source while it is copied, its size unchanged.
rewrite_source_while_held() {
  fault_held "$work/volume" || fail "the copy never reached the hold"
  printf 'server' | dd of="$work/backing/baze/izvor.gdb" bs=1 seek=$((5 << 20)) conv=notrunc \
    status=none
  fault_rules "$work/volume" ''
}
# Meanwhile the window answers the system at once and draws itself anew where another program's
# window covered it: the copy runs beside the window's thread, not on it. The part compared is the
# labels at the window's left, which neither the animation nor the focus (the other window takes
# it, and the selector's line loses its highlight) changes.
window_answers_and_redraws() {
  fault_held "$work/volume" || fail "the copy never reached the hold"
  "$runner" "$probe" answers >"$work/answers.txt" 2>&1 ||
    fail "the window does not answer while it copies: $(tr -d '\r' <"$work/answers.txt")"
  local part client_height
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The client area's top, below a caption whose height differs between Wine 8 and Wine 10: the
  # caption turns grey when the other window takes the focus, and must stay out of the part.
  read -r _ client_height < <("$runner" "$probe" client | tr -d '\r')
  part="68x60+$((X + frame_left))+$((Y + HEIGHT - frame_left - client_height))"
  import -window root -crop "$part" "$work/before.png"
  "$runner" "$probe" window >/dev/null 2>&1 &
  local other
  other=$(wait_window '^Drugi program$')
  xdotool windowmove "$other" "$X" "$Y"
  sleep 0.5
  import -window root -crop "$part" "$work/covered.png"
  [ "$(compare -metric AE "$work/before.png" "$work/covered.png" null: 2>&1)" != 0 ] ||
    fail "the other window did not cover the program's"
  xdotool windowunmap "$other"
  sleep 0.5
  import -window root -crop "$part" "$work/after.png"
  local differ
  differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "$differ pixels of the window were not drawn anew after it was uncovered"
}
fault_rules "$work/volume" "hold-read izvor.gdb at $((3 << 20))"
choose_procedure 1
click_copy
window_answers_and_redraws
rewrite_source_while_held
close_box Error 'Greska u kopiranju fajla!' Return
expect_same "$work/stara.gdb" "$work/backing/kopije/kopija.gdb"
expect_only "$work/backing/kopije" kopija.gdb

# The same two as a scheduled task meets them.
scheduled_copy() {
  "$runner" "$program" /copy 'Pokvaren disk' /log "$(winpath "$work/kalvendo.log")" \
    >"$work/scheduled.txt" 2>/dev/null
}
fault_rules "$work/volume" "flip * at $((3 << 20))"
status=0
scheduled_copy || status=$?
[ "$status" -eq 4 ] || fail "the scheduled copy onto a corrupting disk ended with $status"
fault_rules "$work/volume" "hold-read izvor.gdb at $((3 << 20))"
status=0
# In the background its exit code is waited for below, not taken for a failure of the scenario.
(
  trap - ERR
  scheduled_copy
) &
scheduled=$!
rewrite_source_while_held
wait "$scheduled" || status=$?
[ "$status" -eq 4 ] || fail "the scheduled copy of a changing source ended with $status"
words=$(cut -f3 "$work/kalvendo.log" | tr '\n' ' ')
[ "$words" = "verify-failed source-changed " ] || fail "the log's outcomes are '$words'"
expect_same "$work/stara.gdb" "$work/backing/kopije/kopija.gdb"
expect_only "$work/backing/kopije" kopija.gdb
cp "$work/izvor.gdb" "$work/backing/baze/izvor.gdb"

# A server opens the destination while the source is read, writes into it and flushes.
fault_rules "$work/volume" "hold-read izvor.gdb at $((4 << 20))"
choose_procedure 2
click_copy
for _ in $(seq 1 200); do
  [ -n "$(find "$work/server" -name '~kalvendo-*.tmp' -size +4095k)" ] && break
  sleep 0.05
done
"$runner" "$probe" serve "$(winpath "$work/server/kopija.gdb")" >"$work/serve.out" 2>&1 &
server=$!
for _ in $(seq 1 200); do
  grep -q serving "$work/serve.out" && break
  sleep 0.05
done
grep -q serving "$work/serve.out" || fail "the server could not open the destination"
fault_rules "$work/volume" ''
close_box Error 'Greska u kopiranju fajla!' Return
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
[ "$(head -c 6 "$work/server/kopija.gdb")" = server ] || fail "the server's writes are lost"
cmp -s <(tail -c +7 "$work/stara.gdb") <(tail -c +7 "$work/server/kopija.gdb") ||
  fail "the destination the server writes was changed"
expect_only "$work/server" kopija.gdb

# A link to a backup disk that is not mounted: a plain copy fails, and so does this one.
copy_fails_with 3 'Greska u kopiranju fajla!'
[ -L "$work/veza.gdb" ] || fail "the link to the missing disk was replaced"

# A link planted under a dead copy's temporary name, to the procedure's own source.
choose_procedure 4
click_copy
close_box Information 'Kopiranje ja zavrseno!' Return
expect_same "$work/backing/baze/izvor.gdb" "$work/izvor.gdb"
[ -L "$work/podmetnuto/$dead.tmp" ] || fail "the planted link is gone"
expect_same "$work/izvor.gdb" "$work/podmetnuto/kopija.gdb"

# A power cut between the two renames of a replace: the old file is under its backup name and the
# destination's name is free. It comes back first, and then the overwrite rule refuses the copy.
copy_fails_with 5 'Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!'
expect_same "$work/stara.gdb" "$work/struja/kopija.gdb"
expect_only "$work/struja" kopija.gdb

click_close
wait_program_end
echo "failing copies: passed"
