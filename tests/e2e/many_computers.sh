#!/usr/bin/env bash
# An administrator sets the procedures and the edit password up on one computer, exports the key
# with reg export and imports it on another with reg import, as the README tells. The other
# computer lists the same procedures, copies the same, and opens with the same password. The two
# computers are two Wine prefixes of the build's own.
source "$(dirname "$0")/lib.sh" "$@"

first_desk=$WINEPREFIX
second_desk="$build/wineprefix-second-desk"
readonly company_key='HKCU\Software\QUARVIL Computers'

# Makes the scenario's programs, reg and the probe run on a desk (a prefix made on first use).
on_desk() {
  export WINEPREFIX="$1" KALVENDO_WINEPREFIX="$1"
  "$runner" cmd /c exit >/dev/null 2>&1 || true
}

forget_second_desk() {
  WINEPREFIX=$second_desk wine reg delete "$company_key" /f >/dev/null 2>&1 || true
  WINEPREFIX=$second_desk end_wineserver
  export WINEPREFIX=$first_desk KALVENDO_WINEPREFIX=$first_desk
}
trap 'forget_second_desk; cleanup' EXIT

# The selector's lines as an operator reaches them with the keyboard, one position past the last
# procedure too, which must stay on the last one.
listed_procedures() {
  local position line
  for position in 1 2 3; do
    choose_procedure "$position"
    line=$("$runner" "$probe" focus | tr -d '\r')
    echo "${line#ComboBox * * closed }"
  done
}

# The computer named by the argument lists the procedures stored on the configured one.
expect_listed() {
  local listed
  listed=$(listed_procedures)
  [ "$listed" = "$expected_list" ] || fail "$1 lists
$listed"
}

mkdir -p "$work/baze" "$work/arhiva"
head -c 200000 /dev/urandom >"$work/baze/dnevna.gdb"
head -c 1000 /dev/urandom >"$work/baze/mesecna.gdb"
daily_copy="$work/arhiva/nova godina/dnevna kopija.gdb"
monthly_copy="$work/arhiva/mesecna.gdb"

# What the copies find on each desk: no folder for the daily copy, last month's copy in place.
prepare_copies() {
  rm -rf "$work/arhiva/nova godina"
  echo 'the copy of last month' >"$monthly_copy"
}

# Copies both procedures as an operator does: the first makes its folder, the second replaces.
copy_both() {
  choose_procedure 1
  click_copy
  close_box Information 'Kopiranje ja zavrseno!' Return
  cmp -s "$work/baze/dnevna.gdb" "$daily_copy" || fail "$1: the daily copy differs"
  choose_procedure 2
  click_copy
  close_box Information 'Kopiranje ja zavrseno!' Return
  cmp -s "$work/baze/mesecna.gdb" "$monthly_copy" || fail "$1: the monthly copy differs"
}
expected_list='Dnevna baza
Mesecna "stara" baza
Mesecna "stara" baza'

# The configured computer: the procedures as the administrator wrote them, and a password.
on_desk "$first_desk"
reset_store
store_value BrojProcedura 2
add_procedure 1 'Dnevna baza' "$(winpath "$work/baze/dnevna.gdb")" "$(winpath "$daily_copy")" 1 1
add_procedure 2 'Mesecna "stara" baza' "$(winpath "$work/baze/mesecna.gdb")" \
  "$(winpath "$monthly_copy")" 1 0

start_program
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Return
answer '^Unesite novu lozinku$' 'Sva Radna Mesta'
answer '^Unesite novu lozinku$' 'sva radna mesta'
close_box Information 'Nova lozinka je zapamcena!' Return
expect_listed "the configured computer"
prepare_copies
copy_both "the configured computer"
click_close
wait_program_end
verifier=$(stored_value lozinka)
case "$verifier" in '$pbkdf2-sha256$'*) ;; *) fail "the stored verifier is '$verifier'" ;; esac

wine reg export "${key%\\MainForm}" "$(winpath "$work/kalvendo.reg")" /y >/dev/null 2>&1 ||
  fail "reg export failed"

# The other computer: nothing of the program until the import.
on_desk "$second_desk"
wine reg delete "$company_key" /f >/dev/null 2>&1 || true
if wine reg query "${key%\\MainForm}" >/dev/null 2>&1; then fail "the second desk has the key"; fi
said=$(wine_reg import "$(winpath "$work/kalvendo.reg")") || fail "reg import failed: $said"
expect_value lozinka "$verifier"

start_program
expect_listed "the second desk"
prepare_copies
copy_both "the second desk"
# The verifier is in force: the initial password no longer opens the program, the new one does.
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Error 'Pogresna lozinka!' Return
click_close
wait_program_end

start_program
click_unlock
answer '^Unesite lozinku$' 'SVA RADNA MESTA'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
click_close
wait_program_end
echo "many computers: passed"
