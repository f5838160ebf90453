#!/usr/bin/env bash
# A database that its server writes into while a scheduled copy runs, with Debian's sqlite3 as the
# server: every copy that ends with 0 is a database that sqlite3 finds whole, a copy that keeps
# meeting writes ends with 4 and leaves the copy of the night before as it was, and /retry gets a
# copy once the writing stops.
source "$(dirname "$0")/lib.sh" "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing: scripts/install installs it"

mkdir -p "$work/baze" "$work/kopije"
database="$work/baze/baza.db"
copy="$work/kopije/baza.db"
log="$work/kopije/kalvendo.log"

# About 20 MB of rows; every write of the writer below changes pages all over the file.
sqlite3 "$database" "CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB);
  WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000)
  INSERT INTO t SELECT x, randomblob(4000) FROM n;"

reset_store
add_procedure 1 'Baza' "$(winpath "$database")" "$(winpath "$copy")" 1 1
store_value BrojProcedura 1

# Writes into the database, one committed change after another, for this many seconds, as a
# server does: rows rewritten at random places, with the journal that keeps sqlite3's file whole.
write_for() {
  local until=$((SECONDS + $1))
  {
    echo 'PRAGMA synchronous = OFF;'
    while [ "$SECONDS" -lt "$until" ]; do
      echo 'UPDATE t SET b = randomblob(4000) WHERE id = 1 + abs(random()) % 5000;'
    done
  } | sqlite3 "$database"
}

# Starts the writer and returns once it has written.
start_writer() {
  local before
  before=$(stat -c %y "$database")
  write_for "$1" &
  writer=$!
  for _ in $(seq 100); do
    [ "$(stat -c %y "$database")" != "$before" ] && return 0
    sleep 0.05
  done
  fail "the writer did not write"
}

# Ends the writer: its loop and its sqlite3, the children of its shell.
stop_writer() {
  pkill -P "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true
}

# Runs /copy with these further switches; sets $status and $said.
copy_now() {
  status=0
  said=$(timeout 240 "$runner" "$program" /copy Baza /log "$(winpath "$log")" "$@" 2>&1) ||
    status=$?
  said=$(echo "$said" | tr -d '\r')
}

integrity_of() { sqlite3 "$1" 'PRAGMA integrity_check;'; }

expect_whole() {
  local said
  said=$(integrity_of "$1")
  [ "$said" = ok ] || fail "$1 is not a whole database: $(echo "$said" | head -n 3)"
}

last_logged() { tail -n 1 "$log" | tr -d '\r' | cut -f 3-; }

# The night before: a copy while nothing writes.
copy_now
[ "$status" -eq 0 ] || fail "the first copy ended with $status: $said"
expect_whole "$copy"
expect_same "$database" "$copy"
cp "$copy" "$work/night-before.db"

# A server that keeps writing: without retries refused at once, with them refused after the
# tries; the copy of the night before stays as it was either way.
start_writer 90
copy_now
[ "$status" -eq 4 ] || fail "a copy during the writes ended with $status: $said"
[ "$(last_logged)" = $'source-changed\tGreska u kopiranju fajla!' ] ||
  fail "the log says '$(last_logged)'"
copy_now /retry 2 /wait 1
[ "$status" -eq 4 ] || fail "a copy with retries during the writes ended with $status: $said"
[ "$said" = 'Greska u kopiranju fajla! (after 3 tries)' ] || fail "the console says '$said'"
[ "$(last_logged)" = $'source-changed\tGreska u kopiranju fajla! (after 3 tries)' ] ||
  fail "the log says '$(last_logged)'"
stop_writer
expect_same "$work/night-before.db" "$copy"
expect_only "$work/kopije" "baza.db kalvendo.log"

# A server that writes for a few seconds more: the copy waits until it has stopped, then copies
# the database as the writing left it, whole. Three nights in a row.
for night in 1 2 3; do
  start_writer 6
  copy_now /retry 5 /wait 1
  wait "$writer" || fail "the writer of night $night failed"
  [ "$status" -eq 0 ] || fail "night $night: the copy with retries ended with $status: $said"
  [[ "$said" =~ ^'Kopiranje ja zavrseno! (after '[2-6]' tries)'$ ]] ||
    fail "night $night: the console says '$said'"
  expect_whole "$copy"
  expect_same "$database" "$copy"
  expect_only "$work/kopije" "baza.db kalvendo.log"
done
