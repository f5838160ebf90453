#!/usr/bin/env bash
# The program started with arguments, as the Task Scheduler or an administrator at a command line
# starts it: every outcome of a copy with its exit code, its message on the console and its line
# in the log, the files it leaves, a store that stays exactly as it was, and no window at all;
# the list of procedures, the usage with the version, and wrong arguments.
source "$(dirname "$0")/lib.sh" "$@"

# A time zone three hours ahead of UTC, in which the log's local time shows as such.
export TZ=XYZ-3
# The scenario's Wine server again, started in that time zone.
start_wineserver

readonly root_key='HKCU\Software\QUARVIL Computers'
version=$(sed -n 's/^#define KALVENDO_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/version/Version.h")
[ -n "$version" ] || fail "no version in $build/generated/version/Version.h"

# Every window shown on the display while the scenario runs, named or not, is written down: none
# may appear.
root_window=$(xdotool search --maxdepth 0 --name '')
shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -vx "$root_window" || true; }
[ -z "$(shown_windows)" ] || fail "windows are shown before the scenario starts"
watch_windows() {
  while :; do
    shown_windows | while read -r id; do echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"; done
    sleep 0.05
  done >>"$work/windows" 2>/dev/null
}
: >"$work/windows"
watch_windows &
watcher=$!
trap 'kill "$watcher" 2>/dev/null; cleanup' EXIT

expect_no_window() {
  [ ! -s "$work/windows" ] || fail "a window was shown: $(sort -u "$work/windows" | head -n 3)"
}

registry() { { wine reg query "$root_key" /s 2>&1 || true; } | tr -d '\r'; }

# Runs the program with these arguments, its standard output to a pipe; sets $status and
# $output (the output's bytes, line ends included). Wine prints the strings of every event the
# run writes to the Application log on its standard error (its eventlog channel). A box would hold the program for ever: a run
# that does not end within a minute fails.
run() {
  status=0
  KALVENDO_WINEDEBUG=err+eventlog,warn+eventlog timeout 60 "$runner" "$program" "$@" \
    2>"$work/stderr" | cat >"$work/stdout" || status=${PIPESTATUS[0]}
  [ "$status" -ne 124 ] || fail "the program did not end: $*"
  output=$(od -An -c "$work/stdout" | tr -s ' \n' ' ')
}

# Text as the console receives it: every line ended by CR LF, compared as od shows bytes.
lines_crlf() {
  [ $# -gt 0 ] || return 0
  printf '%s\r\n' "$@" | od -An -c | tr -s ' \n' ' '
}

expect_run() {
  local code=$1
  shift
  [ "$status" -eq "$code" ] || fail "exit code $status, expected $code; output: $(cat "$work/stdout")"
  [ "$output" = "$(lines_crlf "$@")" ] ||
    fail "the console says '$(cat "$work/stdout")', expected '$*'"
}

# The event the last run wrote: none, or one of the type given ("err" or "warn") whose three
# strings begin with the outcome's word and the procedure's name (the run's message follows).
expect_event() {
  local events
  events=$(grep -o '[a-z]*:eventlog:ReportEventW L".*"' "$work/stderr" || true)
  if [ "$1" = none ]; then
    [ -z "$events" ] || fail "the run wrote an event: $events"
    return 0
  fi
  local expected
  expected=$(printf '%s:eventlog:ReportEventW L"%s"\n' "$1" "$2" "$1" "${3//\"/\\\"}")
  [ "$(head -n 2 <<<"$events")" = "$expected" ] ||
    fail "the run's event is '$events', expected '$expected' and the message"
  # Wine 10 prints a string with a line end in it as two lines.
  [ "$(grep -c "^$1:" <<<"$events")" -ge 3 ] && [ "$(grep -vc "^$1:" <<<"$events")" -eq 0 ] ||
    fail "the run's event is '$events'"
}

log="$work/logs/kalvendo.log"
log_win=$(winpath "$log")
logged=0

# Copies the procedure of this name with a log and checks the exit code, the console, the new
# log line and that the store did not change.
copy_expect() {
  local name=$1 code=$2 outcome=$3 text=$4 before after started ended line
  before=$(registry)
  started=$(date '+%F %T')
  run /copy "$name" /log "$log_win"
  ended=$(date '+%F %T')
  expect_run "$code" "$text"
  if [ "$code" -eq 0 ]; then expect_event none; else expect_event err "$outcome" "$name"; fi
  after=$(registry)
  [ "$before" = "$after" ] ||
    fail "the store changed: $(diff <(echo "$before") <(echo "$after") || true)"
  logged=$((logged + 1))
  [ "$(wc -l <"$log")" -eq "$logged" ] || fail "the log holds $(wc -l <"$log") lines, expected $logged"
  line=$(tail -n 1 "$log" | sed 's/^\xEF\xBB\xBF//')
  [ "${line:19}" = "$(printf '\t%s\t%s\t%s\r' "$name" "$outcome" "$text")" ] ||
    fail "the log line is '$line'"
  [[ ! "${line:0:19}" < "$started" && ! "${line:0:19}" > "$ended" ]] ||
    fail "the log line's time ${line:0:19} is not between $started and $ended"
}

# A value line of a .reg file: a text, or a number stored as a DWORD with "dword:".
reg_value() {
  local data=${2//\\/\\\\}
  case $data in
  dword:*) printf '"%s"=%s\r\n' "$1" "$data" ;;
  *) printf '"%s"="%s"\r\n' "$1" "${data//\"/\\\"}" ;;
  esac
}

# Writes the values given as name-value pairs into the store with one start of Wine.
store_values() {
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER%s]\r\n' "${key#HKCU}"
    while [ $# -gt 0 ]; do
      reg_value "$1" "$2"
      shift 2
    done
  } >"$work/store.reg"
  local said
  said=$(wine_reg import "$(winpath "$work/store.reg")") || fail "cannot import the store: $said"
}


reset_store
mkdir -p "$work/baze" "$work/kopije/folder.gdb" "$work/logs"
head -c 300000 /dev/urandom >"$work/baze/dnevna.gdb"
head -c 1000 /dev/urandom >"$work/kopije/postojeca.gdb"
cp "$work/kopije/postojeca.gdb" "$work/stara.gdb"
baze=$(winpath "$work/baze")
kopije=$(winpath "$work/kopije")

# An empty store: nothing to copy or list, and no key is made.
copy_expect 'Dnevna baza' 5 no-such-procedure 'Procedura "Dnevna baza" ne postoji!'
run /list
expect_run 0
[ -z "$(registry | grep -v '^reg: ')" ] || fail "the empty store was written: $(registry)"

store_values \
  Procedura1 'Dnevna baza' IzFajl1 "$baze\\dnevna.gdb" UFajl1 "$kopije\\nova\\dnevna.gdb" \
  PrepisiAkoPostoji1 1 KreirajDirektorijum1 1 \
  Procedura2 'Bez izvora' IzFajl2 "$baze\\nema.gdb" UFajl2 "$kopije\\nema.gdb" \
  PrepisiAkoPostoji2 1 KreirajDirektorijum2 1 \
  Procedura3 'Bez prepisivanja' IzFajl3 "$baze\\dnevna.gdb" UFajl3 "$kopije\\postojeca.gdb" \
  PrepisiAkoPostoji3 0 KreirajDirektorijum3 1 \
  Procedura4 'Bez foldera' IzFajl4 "$baze\\dnevna.gdb" UFajl4 "$kopije\\nema\\dnevna.gdb" \
  PrepisiAkoPostoji4 1 KreirajDirektorijum4 0 \
  Procedura5 'U folder' IzFajl5 "$baze\\dnevna.gdb" UFajl5 "$kopije\\folder.gdb" \
  PrepisiAkoPostoji5 1 KreirajDirektorijum5 1 \
  Procedura6 'Dupla' IzFajl6 "$baze\\dnevna.gdb" UFajl6 "$kopije\\dupla.gdb" \
  PrepisiAkoPostoji6 1 KreirajDirektorijum6 1 \
  Procedura7 'DUPLA' IzFajl7 "$baze\\dnevna.gdb" UFajl7 "$kopije\\dupla.gdb" \
  PrepisiAkoPostoji7 1 KreirajDirektorijum7 1 \
  Procedura8 'Zagrade' IzFajl8 "$baze\\dnevna[1].gdb" UFajl8 "$kopije\\zagrade.gdb" \
  PrepisiAkoPostoji8 1 KreirajDirektorijum8 1 \
  Procedura9 'Broj' IzFajl9 "$baze\\dnevna.gdb" UFajl9 dword:00000007 \
  PrepisiAkoPostoji9 1 KreirajDirektorijum9 1 \
  BrojProcedura 9

copy_expect 'DNEVNA baza' 0 copied 'Kopiranje ja zavrseno!'
expect_same "$work/baze/dnevna.gdb" "$work/kopije/nova/dnevna.gdb"
head -c 200000 /dev/urandom >"$work/baze/dnevna.gdb"
copy_expect 'dnevna baza' 0 copied 'Kopiranje ja zavrseno!'
expect_same "$work/baze/dnevna.gdb" "$work/kopije/nova/dnevna.gdb"

copy_expect 'Bez izvora' 1 source-missing 'Fajl koji zelite da kopirate ne postoji!'
copy_expect 'Bez prepisivanja' 2 destination-exists \
  'Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!'
expect_same "$work/stara.gdb" "$work/kopije/postojeca.gdb"
copy_expect 'Bez foldera' 3 folder-missing \
  'Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!'
copy_expect 'U folder' 4 copy-failed 'Greska u kopiranju fajla!'
[ -z "$(ls -A "$work/kopije/folder.gdb")" ] || fail "the copy wrote into the folder"
copy_expect 'Nepostojeca' 5 no-such-procedure 'Procedura "Nepostojeca" ne postoji!'
copy_expect 'dupla' 5 ambiguous-name 'Vise procedura ima ime "dupla"!'
copy_expect 'Zagrade' 6 store-error "Invalid file name - $baze\\dnevna[1].gdb."
copy_expect 'Broj' 6 store-error "Invalid data type for 'UFajl9'"
[ "$(ls -A "$work/kopije" | tr '\n' ' ')" = "folder.gdb nova postojeca.gdb " ] ||
  fail "the destinations' folder holds $(ls -A "$work/kopije" | tr '\n' ' ')"
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the log does not start in UTF-8"

# A log that cannot be written: the copy is made all the same, and its code tells of the log.
run /copy 'Dnevna baza' /log "$(winpath "$work/logs")"
expect_run 8 'Kopiranje ja zavrseno!' "Upis u dnevnik \"$(winpath "$work/logs")\" nije uspeo!"
expect_event warn copied 'Dnevna baza'
run /copy 'Bez izvora' /log "$(winpath "$work/logs")"
expect_run 1 'Fajl koji zelite da kopirate ne postoji!' \
  "Upis u dnevnik \"$(winpath "$work/logs")\" nije uspeo!"
expect_event err source-missing 'Bez izvora'
# A task that asks for no event writes none.
run /copy 'Bez izvora' /NoEvent
expect_run 1 'Fajl koji zelite da kopirate ne postoji!'
expect_event none
# What Event Viewer shows of the two events: their texts in the program's own message table, with
# the strings in their places.
event_text() {
  "$runner" "$probe" event "$(winpath "$program")" "$@" | tr -d '\r'
}
[ "$(event_text C0000001 source-missing 'Bez izvora' 'Fajl koji zelite da kopirate ne postoji!')" = \
  $'The copy procedure "Bez izvora" made no copy (source-missing).\n\nFajl koji zelite da kopirate ne postoji!' ] ||
  fail "Event Viewer would show: $(event_text C0000001 a b c)"
[ "$(event_text 80000002 copied 'Dnevna baza' 'Upis u dnevnik nije uspeo!')" = \
  $'The copy procedure "Dnevna baza" copied its file (copied), but its log could not be written.\n\nUpis u dnevnik nije uspeo!' ] ||
  fail "Event Viewer would show: $(event_text 80000002 a b c)"

run /list
expect_run 0 'Dnevna baza' 'Bez izvora' 'Bez prepisivanja' 'Bez foldera' 'U folder' 'Dupla' 'DUPLA' \
  'Zagrade' 'Broj'
store_values BrojProcedura dword:00000009
run -LIST
expect_run 6 "Invalid data type for 'BrojProcedura'"
run /copy 'Dnevna baza'
expect_run 6 "Invalid data type for 'BrojProcedura'"

run /?
[ "$status" -eq 0 ] || fail "/? ended with $status"
usage=$(cat "$work/stdout")
[ "$(head -n 1 "$work/stdout")" = "Kalvendo $version"$'\r' ] || fail "/? begins '$(head -n 1 "$work/stdout")'"
for switch in '/copy "<procedure>" \[/log <file>\]' '/list' '/?'; do
  grep -q "kalvendo.exe $switch" "$work/stdout" || fail "the usage does not show $switch"
done
for arguments in '/kopiraj x' '/copy' '/copy x /list' '/list /log x.log' '-x y' '/copy x /retry -1' \
  '/copy x /retry x' '/copy x /wait' '/copy x /retry 1 /wait 0' '/copy x /keep 1000' '/list /keep 1' \
  '/list /noevent' '/copy x /noevent /noevent'; do
  # shellcheck disable=SC2086
  run $arguments
  [ "$status" -eq 7 ] || fail "'$arguments' ended with $status, expected 7"
  [ "$(cat "$work/stdout")" = "$usage" ] || fail "'$arguments' did not print the usage"
  expect_event none
done

# Output to a file, as `> file` in a task's command gives it; and through Command Prompt, which
# hands the exit code on to its batch file.
store_values BrojProcedura 9
"$runner" "$program" /copy 'bez IZVORA' >"$work/file.txt" 2>/dev/null && status=0 || status=$?
[ "$status" -eq 1 ] || fail "with its output to a file the copy ended with $status"
[ "$(cat "$work/file.txt")" = $'Fajl koji zelite da kopirate ne postoji!\r' ] ||
  fail "the file says '$(cat "$work/file.txt")'"
printf '@"%s" /copy "Dnevna baza" /log "%s"\r\n@echo exit code %%errorlevel%%\r\n' \
  "$(winpath "$program")" "$log_win" >"$work/copy.bat"
wine cmd /c "$(winpath "$work/copy.bat")" 2>/dev/null | tr -d '\r' >"$work/cmd.txt"
[ "$(cat "$work/cmd.txt")" = $'Kopiranje ja zavrseno!\nexit code 0' ] ||
  fail "Command Prompt shows '$(cat "$work/cmd.txt")'"
# `start /wait` hands a window program no output at all: it writes to the console of Command
# Prompt, here a terminal.
printf '@start "" /wait "%s" /copy "Bez foldera"\r\n@echo exit code %%errorlevel%%\r\n' \
  "$(winpath "$program")" >"$work/start.bat"
script -qec "wine cmd /c '$(winpath "$work/start.bat")'" /dev/null </dev/null >"$work/terminal.txt" 2>&1 ||
  true
grep -q 'Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!' "$work/terminal.txt" ||
  fail "the terminal shows '$(cat "$work/terminal.txt")'"
grep -q 'exit code 3' "$work/terminal.txt" || fail "the terminal shows '$(cat "$work/terminal.txt")'"

# Typed at an interactive Command Prompt, which does not wait for a window program: `kalvendo`
# finds the console companion kalvendo.com first, which waits and hands on the output and the
# exit code. One prompt on a terminal, with the program's folder on the path, types a line for
# every exit code and an echo of the code after it; kalvendo.exe alone would leave every echo at
# the code before it.
companion="$build/kalvendo.com"
[ -f "$companion" ] || fail "no console companion beside the program: $companion"
head -c 250000 /dev/urandom >"$work/baze/dnevna.gdb"
prompt_lines=(
  'kalvendo /copy "Dnevna baza"' 0 'Kopiranje ja zavrseno!'
  'kalvendo /copy "Bez izvora"' 1 'Fajl koji zelite da kopirate ne postoji!'
  'kalvendo /copy "Bez prepisivanja"' 2 'Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!'
  'kalvendo /copy "Bez foldera"' 3 'Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!'
  'kalvendo /copy "U folder"' 4 'Greska u kopiranju fajla!'
  'kalvendo /copy "Nepostojeca"' 5 'Procedura "Nepostojeca" ne postoji!'
  'kalvendo /copy "dupla"' 5 'Vise procedura ima ime "dupla"!'
  'kalvendo /copy "Zagrade"' 6 "Invalid file name - $baze\\dnevna[1].gdb."
  'kalvendo /kopiraj x' 7 "$(tr -d '\r' <<<"$usage")"
  "kalvendo /copy \"Dnevna baza\" /log \"$(winpath "$work/logs")\"" 8
  $'Kopiranje ja zavrseno!\nUpis u dnevnik "'"$(winpath "$work/logs")"'" nije uspeo!'
  'kalvendo /list' 0 $'Dnevna baza\nBez izvora\nBez prepisivanja\nBez foldera\nU folder\nDupla\nDUPLA\nZagrade\nBroj'
)
typed="set PATH=$(winpath "$build");%PATH%"$'\r'"cd /d $(winpath "$work")"$'\r'
expected=
for ((i = 0; i < ${#prompt_lines[@]}; i += 3)); do
  typed+="${prompt_lines[i]}"$'\r''echo exit code %errorlevel%'$'\r'
  expected+="${prompt_lines[i + 2]}"$'\n'"exit code ${prompt_lines[i + 1]}"$'\n'
done
typed+=$'exit\r'
mkfifo "$work/keyboard"
# A wide terminal, so that no line of the usage is wrapped, that never turns Enter into a line
# feed: until Wine's console takes the terminal over, a line typed early would otherwise arrive
# as one line with line feeds in it.
timeout 120 script -qec "stty cols 250 -icrnl; wine cmd" /dev/null <"$work/keyboard" \
  >"$work/prompt.txt" 2>&1 &
prompt=$!
exec 3>"$work/keyboard"
# The lines are typed once the prompt shows: before that the terminal would still turn Enter
# into a line feed.
for i in $(seq 1 300); do
  grep -q '>' "$work/prompt.txt" && break
  sleep 0.1
done
printf '%s' "$typed" >&3
status=0
wait "$prompt" || status=$?
exec 3>&-
[ "$status" -eq 0 ] || fail "the prompt ended with $status: $(tr -d '\r' <"$work/prompt.txt")"
# What the prompt printed, without the terminal's control sequences, the prompts with the lines
# typed after them, the banner and the blank lines.
shown=$(tr -d '\r' <"$work/prompt.txt" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\x1b\][^\x07]*\x07//g' |
  grep -v -e '^[A-Z]:\\[^>]*>' -e '^Microsoft Windows' -e '^$' || true)
[ "$shown" = "$(grep -v '^$' <<<"$expected")" ] ||
  fail "the prompt shows: $(diff <(grep -v '^$' <<<"$expected") <(echo "$shown") || true)"
expect_same "$work/baze/dnevna.gdb" "$work/kopije/nova/dnevna.gdb"
expect_no_window

# Ctrl+C pressed at the prompt while the companion waits for a copy: kalvendo.exe ends, as any
# program of the console does, and the old file stays whole; the companion stays to hand on the
# code it ended with (under Wine 0, on Windows STATUS_CONTROL_C_EXIT). The source's reads wait at a
# hold that is never lifted: a copy that went on through the key would never end.
mkdir "$work/velika" "$work/velika-disk"
head -c 8000000 /dev/urandom >"$work/velika-disk/velika.gdb"
cp "$work/stara.gdb" "$work/kopije/velika.gdb"
if fault_mount "$work/velika-disk" "$work/velika" 2>"$work/mount.txt"; then
  fault_rules "$work/velika" 'hold-read velika.gdb at 4000000'
  store_values Procedura10 Velika IzFajl10 "$(winpath "$work/velika")\\velika.gdb" \
    UFajl10 "$kopije\\velika.gdb" PrepisiAkoPostoji10 1 KreirajDirektorijum10 1 BrojProcedura 10
  # To a file: a copy that goes on would hold a pipe open.
  "$runner" "$probe" ctrl-c "$(winpath "$(fault_held_file "$work/velika")")" \
    "$(winpath "$companion") /copy Velika" >"$work/ctrl-c.txt" 2>/dev/null || true
  ended=$(tr -d '\r' <"$work/ctrl-c.txt")
  if [ "$ended" = "still running" ]; then
    fault_rules "$work/velika" ''
    fail "Ctrl+C at the prompt did not end the copy"
  fi
  [[ $ended =~ ^[0-9]+$ ]] || fail "the probe says '$ended'"
  expect_same "$work/stara.gdb" "$work/kopije/velika.gdb"
  [ "$(ls -A "$work/kopije" | tr '\n' ' ')" = "folder.gdb nova postojeca.gdb velika.gdb " ] ||
    fail "the copy cut short left $(ls -A "$work/kopije" | tr '\n' ' ')"
  fault_unmount "$work/velika"
else
  echo "Ctrl+C at the prompt not tried: $(cat "$work/mount.txt")"
fi
echo "unattended: passed"
