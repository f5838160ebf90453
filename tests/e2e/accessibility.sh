#!/usr/bin/env bash
# What a screen reader is told, read from another process through the accessibility API: every
# picture button by its tooltip's text (Copy by its caption) as a push button with its key, and
# unavailable while disabled; the browse buttons by name; the path fields and the selector by
# their labels' texts; the status bar's text. A screen reader's "press" works a button as a
# click does, and only while it is enabled.
source "$(dirname "$0")/lib.sh" "$@"

controls() { "$runner" "$probe" controls 2>/dev/null | tr -d '\r'; }

# The listing of the controls equals the one given on standard input.
expect_controls() {
  local expected actual
  expected=$(cat)
  actual=$(controls)
  [ "$actual" = "$expected" ] ||
    fail "$1: the controls read as"$'\n'"$actual"$'\n'"expected"$'\n'"$expected"
}

press_control() {
  local said
  said=$("$runner" "$probe" press "$1" 2>/dev/null | tr -d '\r')
  [ "$said" = "$2" ] || fail "pressing '$1' answered '$said', expected '$2'"
}

reset_store
mkdir -p "$work/baze"
head -c 100000 /dev/urandom >"$work/baze/izvor.gdb"
source_path=$(winpath "$work/baze/izvor.gdb")
destination_path=$(winpath "$work/kopije/kopija.gdb")
store_value BrojProcedura 1
add_procedure 1 'Prva baza' "$source_path" "$destination_path" 1 1

start_program
# The status bar stands along the bottom of the client area: 191 where the frame leaves the
# designed 210 pixels (Wine 8), 7 fewer under Wine 10's taller caption.
read -r _ client_height < <("$runner" "$probe" client 2>/dev/null | tr -d '\r')
bar_top=$((client_height - 19))
expect_controls "at start" <<EOF
Button 662 69 | Browse | push button | unavailable |  | 
Edit 16 67 | Fajl : | text | unavailable, read only |  | 
ComboBox 72 15 | Procedura: | combo box | focused, focusable |  | < izaberite proceduru za kopiranje >
Button 662 123 | Browse | push button | unavailable |  | 
Edit 16 121 | Kopirati u : | text | unavailable, read only |  | 
Button 16 156 | Ako fajl postoji prepisati ga | check button | unavailable, checked |  | 
Button 264 157 | Kreiraj direktorijum ako ne postoji | check button | unavailable, checked |  | 
Static 16 24 | Procedura: | client | focusable |  | 
Static 16 51 | Fajl : | client | focusable |  | 
Static 16 105 | Kopirati u : | client | focusable |  | 
KalvendoFlatButton 521 16 | Snimi izmene | push button | unavailable | Ctrl+S | 
KalvendoFlatButton 553 16 | Nova procedura | push button |  | Ctrl+N | 
KalvendoFlatButton 581 16 | Izmena imena procedure | push button | unavailable | F2 | 
KalvendoFlatButton 617 16 | Otkljucaj za izmene | push button |  | Ctrl+L | 
KalvendoFlatButton 655 15 | Zatvori | push button |  | Alt+F4 | 
KalvendoFlatButton 592 151 | Kopiraj | push button | unavailable | Ctrl+K | 
KalvendoAnimatedImage 331 91 |  | client | invisible, focusable |  | 
msctls_statusbar32 0 $bar_top |  | status bar |  |  | 
EOF

# A disabled button refuses to be pressed.
press_control 'Kopiraj' refused
sleep 1
[ ! -e "$work/kopije/kopija.gdb" ] || fail "a disabled Copy copied"

choose_procedure 1
press_control 'Kopiraj' pressed
close_box Information 'Kopiranje ja zavrseno!' Return
cmp -s "$work/baze/izvor.gdb" "$work/kopije/kopija.gdb" || fail "the copy differs from its source"
expect_controls "after a copy" <<EOF
Button 662 69 | Browse | push button | unavailable |  | 
Edit 16 67 | Fajl : | text | unavailable, read only |  | $source_path
ComboBox 72 15 | Procedura: | combo box | focused, focusable |  | Prva baza
Button 662 123 | Browse | push button | unavailable |  | 
Edit 16 121 | Kopirati u : | text | unavailable, read only |  | $destination_path
Button 16 156 | Ako fajl postoji prepisati ga | check button | unavailable, checked |  | 
Button 264 157 | Kreiraj direktorijum ako ne postoji | check button | unavailable, checked |  | 
Static 16 24 | Procedura: | client | focusable |  | 
Static 16 51 | Fajl : | client | focusable |  | 
Static 16 105 | Kopirati u : | client | focusable |  | 
KalvendoFlatButton 521 16 | Snimi izmene | push button | unavailable | Ctrl+S | 
KalvendoFlatButton 553 16 | Nova procedura | push button |  | Ctrl+N | 
KalvendoFlatButton 581 16 | Izmena imena procedure | push button |  | F2 | 
KalvendoFlatButton 617 16 | Otkljucaj za izmene | push button |  | Ctrl+L | 
KalvendoFlatButton 655 15 | Zatvori | push button |  | Alt+F4 | 
KalvendoFlatButton 592 151 | Kopiraj | push button |  | Ctrl+K | 
KalvendoAnimatedImage 331 91 |  | client | invisible, focusable |  | 
msctls_statusbar32 0 $bar_top | Kopiranje fajla je zavrseno | status bar |  |  | 
EOF

press_control 'Otkljucaj za izmene' pressed
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
expect_controls "in edit & copy mode" <<EOF
Button 662 69 | Browse | push button | focusable |  | 
Edit 16 67 | Fajl : | text | read only, focusable |  | $source_path
ComboBox 72 15 | Procedura: | combo box | focused, focusable |  | Prva baza
Button 662 123 | Browse | push button | focusable |  | 
Edit 16 121 | Kopirati u : | text | read only, focusable |  | $destination_path
Button 16 156 | Ako fajl postoji prepisati ga | check button | checked, focusable |  | 
Button 264 157 | Kreiraj direktorijum ako ne postoji | check button | checked, focusable |  | 
Static 16 24 | Procedura: | client | focusable |  | 
Static 16 51 | Fajl : | client | focusable |  | 
Static 16 105 | Kopirati u : | client | focusable |  | 
KalvendoFlatButton 521 16 | Snimi izmene | push button | unavailable | Ctrl+S | 
KalvendoFlatButton 553 16 | Nova procedura | push button |  | Ctrl+N | 
KalvendoFlatButton 581 16 | Izmena imena procedure | push button |  | F2 | 
KalvendoFlatButton 617 16 | Otkljucaj za izmene | push button | unavailable | Ctrl+L | 
KalvendoFlatButton 655 15 | Zatvori | push button |  | Alt+F4 | 
KalvendoFlatButton 592 151 | Kopiraj | push button |  | Ctrl+K | 
KalvendoAnimatedImage 331 91 |  | client | invisible, focusable |  | 
msctls_statusbar32 0 $bar_top |  | status bar |  |  | 
EOF

# The browse button, pressed and its dialog cancelled, enables Save, which the screen reader
# then presses: the shown procedure is written again.
press_control 'Browse' pressed
press '^Browse$' Escape
wine reg delete "$key" /v UFajl1 /f >/dev/null 2>&1
press_control 'Snimi izmene' pressed
sleep 0.5
expect_value UFajl1 "$destination_path"
press_control 'Snimi izmene' refused

press_control 'Zatvori' pressed
wait_program_end
echo "accessibility: passed"
