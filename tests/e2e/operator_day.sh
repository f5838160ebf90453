#!/usr/bin/env bash
# An operator's first day: first start, unlock with the initial password, add a procedure, set
# its paths through the browse dialog, save; the next start, with a file dropped onto the program,
# opens the window, finds the procedure and copies it; a second copy over the now existing file is
# refused while overwriting is off.
source "$(dirname "$0")/lib.sh" "$@"

reset_store
mkdir -p "$work/baze"
head -c 300000 /dev/urandom >"$work/baze/dnevna.gdb"
source_path=$(winpath "$work/baze/dnevna.gdb")
destination_path=$(winpath "$work/arhiva/nova godina/dnevna kopija.gdb")

start_program
expect_title "Kalvendo [copy mode]"
screenshot "$work/start.png"

# New is refused until the password is given.
click_new
close_box Error 'Izmena procedura nije dozvoljena. Unesite lozinku!' Return

click_unlock
answer '^Unesite lozinku$' ' KALVENDO '
close_box Confirm 'Zelite li da promenite lozinku?' Escape
expect_title "Kalvendo [edit & copy mode]"

click_new
answer '^Unesite ime procedure$' 'Dnevna baza'
expect_value BrojProcedura 1
expect_value Procedura1 'Dnevna baza'
expect_value IzFajl1 'Fajl1 procedure 1'

click_browse_source
answer '^Browse$' "$source_path"
click_browse_destination
answer '^Browse$' "$destination_path"
click_save
expect_value IzFajl1 "$source_path"
expect_value UFajl1 "$destination_path"
expect_value PrepisiAkoPostoji1 1
expect_value KreirajDirektorijum1 1
click_close
wait_program_end
expect_value Visible 0

# The next day, the program started with the database dropped onto it (an argument that is no
# switch): the window opens, the procedure is there and copies, creating both missing folders.
start_program "$source_path"
choose_procedure 1
click_copy
close_box Information 'Kopiranje ja zavrseno!' Return
cmp -s "$work/baze/dnevna.gdb" "$work/arhiva/nova godina/dnevna kopija.gdb" ||
  fail "the copy differs from its source"

# With overwriting off the existing copy is kept and the copy refused.
store_value PrepisiAkoPostoji1 0
head -c 1000 /dev/urandom >"$work/baze/dnevna.gdb"
choose_procedure 1
click_copy
close_box Error 'Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!' Return
[ "$(stat -c %s "$work/arhiva/nova godina/dnevna kopija.gdb")" = 300000 ] ||
  fail "the refused copy changed the existing file"
click_close
wait_program_end
echo "operator day: passed"
