#!/usr/bin/env bash
# Every button's command by its key alone, with real key presses and no mouse: Copy (Ctrl+K),
# Unlock (Ctrl+L), New (Ctrl+N), Rename (F2), Save (Ctrl+S) and Close (Alt+F4), each read back
# from the registry or the disk. A key works only while its button is enabled, not while the
# selector's list is open, and not from inside a prompt.
source "$(dirname "$0")/lib.sh" "$@"

# Keys go to the window under the pointer; the pointer only rests on the window.
keys() {
  point_at "$main"
  xdotool key --delay 80 "$@"
  sleep 0.5
}

# No box or prompt of the program opens within a second.
expect_no_box() {
  sleep 1
  if xdotool search --onlyvisible --name '^(Error|Information|Confirm|Unesite .*|Ime nove procedure)$' \
    >/dev/null 2>&1; then
    fail "$1: a box or prompt opened"
  fi
}

reset_store
mkdir -p "$work/baze"
head -c 200000 /dev/urandom >"$work/baze/dnevna.gdb"
store_value BrojProcedura 1
add_procedure 1 'Prva baza' "$(winpath "$work/baze/dnevna.gdb")" \
  "$(winpath "$work/kopije/dnevna.gdb")" 1 1

start_program

# At start Copy, Save and Rename are disabled: their keys do nothing.
keys ctrl+k ctrl+s F2
expect_no_box "the keys of disabled buttons"
[ ! -e "$work/kopije/dnevna.gdb" ] || fail "Ctrl+K copied while Copy was disabled"

# An operator copies by keyboard alone: the selector has the focus at start; a letter opens its
# list at the procedure, Enter chooses it, Ctrl+K copies.
keys p Return
keys ctrl+k
close_box Information 'Kopiranje ja zavrseno!' Return
cmp -s "$work/baze/dnevna.gdb" "$work/kopije/dnevna.gdb" || fail "the copy differs from its source"

# New in copy mode meets the edit check, as its click does.
keys ctrl+n
close_box Error 'Izmena procedura nije dozvoljena. Unesite lozinku!' Return
expect_value BrojProcedura 1

keys ctrl+l
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
# The one attempt is used: Unlock is disabled and its key does nothing.
keys ctrl+l
expect_no_box "Ctrl+L with Unlock disabled"

keys ctrl+n
answer '^Unesite ime procedure$' 'Druga baza'
expect_value BrojProcedura 2
expect_value Procedura2 'Druga baza'
expect_value IzFajl2 'Fajl1 procedure 2'
expect_value PrepisiAkoPostoji2 1

keys F2
answer '^Ime nove procedure$' 'Treca baza'
expect_value Procedura2 'Treca baza'

# Space on the overwrite box (Tab from the selector, past the destination field) clears it and
# enables Save; Ctrl+S writes it.
keys Tab Tab space
keys ctrl+s
expect_value PrepisiAkoPostoji2 0

# Save is disabled again: its key writes nothing over a value changed meanwhile.
store_value PrepisiAkoPostoji2 1
keys ctrl+s
expect_value PrepisiAkoPostoji2 1

# Save enabled again (the box cleared twice over), but a key typed into a prompt is the
# prompt's: Ctrl+S there saves nothing.
keys space space
keys F2
id=$(wait_window '^Ime nove procedure$')
point_at "$id"
xdotool key ctrl+s
sleep 0.5
press '^Ime nove procedure$' Escape
expect_value PrepisiAkoPostoji2 1
expect_value Procedura2 'Treca baza'

# Nor while the selector's list is open: the line marked there is not yet the one shown.
keys shift+Tab shift+Tab alt+Down Up ctrl+s
expect_value PrepisiAkoPostoji2 1
expect_value IzFajl1 "$(winpath "$work/baze/dnevna.gdb")"
expect_value PrepisiAkoPostoji1 1
keys Escape

# A letter typed while the pointer rests where the list opens: the list opens at the procedure the
# letter names, and Enter chooses it, not the line under the pointer ("Prva baza"). A pointer that
# moves onto a line marks it, and a click there chooses it.
selector() { "$runner" "$probe" focus 2>/dev/null | tr -d '\r' || true; }
eval "$(xdotool getwindowgeometry --shell "$main")"
list_line() { echo $((X + frame_left + 150)) $((Y + frame_top + 43 + 20 * $1 + 10)); }
xdotool mousemove $(list_line 1)
sleep 0.3
xdotool key t
sleep 0.5
xdotool key Return
sleep 0.5
[[ $(selector) == *" closed Treca baza" ]] || fail "a letter and Enter chose: $(selector)"
expect_value IzFajl2 'Fajl1 procedure 2'
xdotool key t
sleep 0.5
xdotool mousemove $(list_line 1) mousemove_relative 0 1
sleep 0.3
xdotool click 1
sleep 0.5
[[ $(selector) == *" closed Prva baza" ]] || fail "a click on the line chose: $(selector)"

# Alt+F4 is Close's key: the window closes and keeps its placement.
wine reg delete "$key" /v FormVersion /f >/dev/null 2>&1 || true
keys alt+F4
wait_program_end
expect_value FormVersion 0
echo "keyboard commands: passed"
