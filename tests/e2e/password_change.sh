#!/usr/bin/env bash
# The password is changed right after an unlock and opens the program in the next run; the
# initial password no longer does, and the store never holds the password itself.
source "$(dirname "$0")/lib.sh" "$@"

reset_store
start_program
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Confirm 'Zelite li da promenite lozinku?' Return
answer '^Unesite novu lozinku$' '  Tajna Rec '
answer '^Unesite novu lozinku$' '  tajna rec '
close_box Information 'Nova lozinka je zapamcena!' Return
expect_title "Kalvendo [edit & copy mode]"
click_close
wait_program_end

verifier=$(stored_value lozinka)
case "$verifier" in
  '$pbkdf2-sha256$i=600000$'*) ;;
  *) fail "the stored verifier is '$verifier'" ;;
esac
case "$verifier" in *ajna*) fail "the store holds the password" ;; esac

start_program
click_unlock
answer '^Unesite lozinku$' 'kalvendo'
close_box Error 'Pogresna lozinka!' Return
expect_title "Kalvendo [copy mode]"
click_close
wait_program_end

start_program
click_unlock
answer '^Unesite lozinku$' 'TAJNA REC'
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"
click_close
wait_program_end
echo "password change: passed"
