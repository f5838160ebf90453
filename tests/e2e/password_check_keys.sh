#!/usr/bin/env bash
# Keys typed while a password is hashed (about a second, the window taking no input) are
# dropped: an Enter typed too early answers neither the question that follows the check (whose
# default is Yes) nor the message that follows storing a new password.
source "$(dirname "$0")/lib.sh" "$@"

# Types the entry into the prompt with this title and presses Enter, then at once, while the
# program is busy with it, Enter once more with the pointer on the main window, where the
# keyboard then goes.
answer_and_enter_again() {
  local id x y
  id=$(wait_window "$1")
  point_at "$id"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  x=$((X + WIDTH / 2))
  y=$((Y + 12))
  xdotool type --delay 20 "$2"
  xdotool key Return mousemove "$x" "$y" key Return
}

# The box with this caption opens and is still open a second later; the window whose title is
# the second argument, when given, never opens meanwhile.
expect_box_stays() {
  local box= i
  for i in $(seq 1 300); do
    box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$box" ] && break
    if [ -n "${2:-}" ] && xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; then
      fail "an Enter typed early answered the box '$1': '$2' opened"
    fi
    sleep 0.1
  done
  [ -n "$box" ] || fail "the box '$1' did not stay open: an Enter typed early closed it"
  sleep 1.5
  xdotool search --onlyvisible --name "^$1\$" | grep -qx "$box" ||
    fail "an Enter typed early closed the box '$1'"
}

reset_store
start_program

# The initial password is compared at once; the new one is hashed and stored.
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Return
answer '^Unesite novu lozinku$' 'tajna'
answer_and_enter_again '^Unesite novu lozinku$' 'tajna'
expect_box_stays Information
close_box Information 'Nova lozinka je zapamcena!' Return
click_close
wait_program_end
verifier=$(stored_value lozinka)
[ -n "$verifier" ] || fail "no password was stored"

# The stored password is checked against its verifier.
start_program
click_unlock
answer_and_enter_again '^Unesite lozinku$' 'tajna'
expect_box_stays Confirm '^Unesite novu lozinku$'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
click_close
wait_program_end
expect_value lozinka "$verifier"
echo "password check keys: passed"
