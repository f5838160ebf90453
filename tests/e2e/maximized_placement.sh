#!/usr/bin/env bash
# A window closed maximized opens maximized in the next run; one moved and closed in its normal
# state opens where it was left.
source "$(dirname "$0")/lib.sh" "$1"

reset_store
start_program
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "325,146,704,237" ] || fail "first run at $X,$Y size ${WIDTH}x$HEIGHT"
# A double click on the title bar maximizes the window.
xdotool mousemove $((X + 200)) $((Y + 10)) click --repeat 2 --delay 80 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -gt 1000 ] || fail "the window did not maximize"
click_close
wait_program_end
expect_value ShowCmd 3
expect_value NormPos "325,146,1029,383"

start_program
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -gt 1000 ] || fail "the window did not open maximized (${WIDTH}x$HEIGHT)"
echo "maximized placement: passed"
