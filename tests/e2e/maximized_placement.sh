#!/usr/bin/env bash
# A window closed maximized opens maximized in the next run; one moved and closed in its normal
# state opens where it was left.
source "$(dirname "$0")/lib.sh" "$@"

expect_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$X,$Y,$WIDTH,$HEIGHT" = "$1" ] || fail "$2 at $X,$Y size ${WIDTH}x$HEIGHT, expected $1"
}

# A double click on the title bar maximizes the window, and brings a maximized one back.
double_click_title() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 200)) $((Y + 10)) click --repeat 2 --delay 80 1
  sleep 1
}

reset_store
start_program
expect_geometry 325,146,704,237 "the first run"
double_click_title
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -gt 1000 ] || fail "the window did not maximize"
click_close
wait_program_end
expect_value ShowCmd 3
expect_value NormPos "325,146,1029,383"

start_program
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -gt 1000 ] || fail "the window did not open maximized (${WIDTH}x$HEIGHT)"
double_click_title
expect_geometry 325,146,704,237 "the restored window"

# Dragged by its title bar 150 pixels to the right and 90 down, then closed.
xdotool mousemove 525 156 mousedown 1
for step in 1 2 3; do
  xdotool mousemove $((525 + 50 * step)) $((156 + 30 * step))
  sleep 0.2
done
xdotool mouseup 1
sleep 0.5
expect_geometry 475,236,704,237 "the moved window"
click_close
wait_program_end
expect_value ShowCmd 1
expect_value NormPos "475,236,1179,473"

start_program
expect_geometry 475,236,704,237 "the next run"
click_close
wait_program_end
echo "maximized placement: passed"
