#!/usr/bin/env bash
# The keyboard stays usable, with real key presses only: after every box and prompt, and after
# switching to another program and back, typing a procedure's first letter reaches the selector;
# Alt+Down in a path field opens the browse dialog and leaves no menu mode behind; a prompt gives
# the focus back to the control that had it; keys pressed while a copy holds the window do not
# close the box that reports it.
source "$(dirname "$0")/lib.sh" "$@"

# Prints the focused control as the probe sees it (class, left, top, and for the selector
# whether its list is open and the selected line); nothing while no control has the focus, which
# the probe answers with a failure.
focused() { "$runner" "$probe" focus 2>/dev/null | tr -d '\r' || true; }

expect_focus() {
  local i seen
  for i in $(seq 1 30); do
    seen=$(focused)
    [ "$seen" = "$1" ] && return 0
    sleep 0.1
  done
  fail "${2:-}: the focus is on '$seen', expected '$1'"
}

# Types a letter and expects the selector's list to drop down at the line it begins; Escape
# then closes the list again.
expect_typing_reaches_selector() {
  point_at "$main"
  xdotool key "$1"
  expect_focus "ComboBox 72 15 open $2" "$3"
  xdotool key Escape
  sleep 0.3
}

reset_store
mkdir -p "$work/baze"
truncate -s 2G "$work/baze/velika.gdb"
store_value BrojProcedura 2
add_procedure 1 'Prva baza' "$(winpath "$work/baze/velika.gdb")" \
  "$(winpath "$work/kopije/velika.gdb")" 1 1
add_procedure 2 'Druga baza' "$(winpath "$work/baze/velika.gdb")" \
  "$(winpath "$work/kopije/druga.gdb")" 1 1

start_program
expect_focus "ComboBox 72 15 closed < izaberite proceduru za kopiranje >" "at start"

click_new
close_box Error 'Izmena procedura nije dozvoljena. Unesite lozinku!' Return
expect_typing_reaches_selector d 'Druga baza' "after the edit check's error"

# Another program takes the focus, then the operator comes back to this one.
"$runner" "$probe" window >/dev/null 2>&1 &
other_pid=$!
other=$(wait_window '^Drugi program$')
point_at "$other"
xdotool mousemove --window "$other" 150 80 click 1
sleep 0.5
click_client 300 178
expect_typing_reaches_selector p 'Prva baza' "after switching to another program and back"
kill "$other_pid" 2>/dev/null || true

click_unlock
answer '^Unesite lozinku$' 'pogresna'
close_box Error 'Pogresna lozinka!' Return
expect_title "Kalvendo [copy mode]"
expect_typing_reaches_selector d 'Druga baza' "after a wrong password"

# Keys pressed while the copy holds the window are dropped: the outcome's box stays open.
choose_procedure 1
click_copy
xdotool key Return
xdotool key alt+F4
box=$(wait_window '^Information$' 60)
sleep 1
xdotool search --onlyvisible --name '^Information$' | grep -qx "$box" ||
  fail "keys pressed during the copy closed the box that reports it"
close_box Information 'Kopiranje ja zavrseno!' Return
cmp -s "$work/baze/velika.gdb" "$work/kopije/velika.gdb" || fail "the copy differs from its source"
rm -f "$work/kopije/velika.gdb"
expect_typing_reaches_selector d 'Druga baza' "after the copy's box"
click_close
wait_program_end

# Alt+Down in a path field, in edit & copy mode.
start_program
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
choose_procedure 2
expect_focus "ComboBox 72 15 closed Druga baza" "after choosing a procedure"
xdotool key Tab
expect_focus "Edit 16 121" "after Tab from the selector"
# Alt let go before the arrow, as a quick hand does.
xdotool keydown alt keydown Down keyup alt keyup Down
press '^Browse$' Escape
expect_focus "Edit 16 121" "after the browse dialog"
# The next key reaches the field: no menu mode was left behind.
point_at "$main"
xdotool key Tab
expect_focus "Button 16 156" "after the browse dialog and Tab"
# The control that had the focus gets it back after a prompt: New's prompt, opened by its key and
# cancelled, leaves the focus on the overwrite box.
xdotool key ctrl+n
press '^Unesite ime procedure$' Escape
expect_focus "Button 16 156" "after New's prompt was cancelled"
click_close
wait_program_end
echo "keyboard focus: passed"
