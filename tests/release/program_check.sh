#!/usr/bin/env bash
# The release check (tools/check_program.py) reads a program as Windows' loader will, and refuses
# what the loader would end or weaken. A small program that delay-loads a function the way the
# mingw-w64 runtime does shows why: with its import tables read-only, as GNU ld 2.44 (Debian 13)
# links them, it dies at its first delay-loaded call under Wine, and the check refuses it; with
# them writable it runs and passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../tools/check_program.py"
work=$(mktemp -d /tmp/kalvendo-program-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$work"
printf '#include <windows.h>\n#include <mmsystem.h>\nint main(void) { return timeBeginPeriod(1); }\n' >late.c
printf 'LIBRARY winmm.dll\nEXPORTS\ntimeBeginPeriod\n' >winmm.def
x86_64-w64-mingw32-dlltool --input-def winmm.def --dllname winmm.dll --output-delaylib libwinmm_late.a
x86_64-w64-mingw32-gcc -o late.exe late.c -L. -lwinmm_late
python3 "$here/pe_patch.py" late.exe writable.exe section-writable .idata
python3 "$here/pe_patch.py" late.exe readonly.exe section-readonly .idata
python3 "$here/pe_patch.py" late.exe code-writable.exe section-writable .text
python3 "$here/pe_patch.py" late.exe no-nx.exe clear-characteristic 0100
python3 "$here/pe_patch.py" late.exe no-aslr.exe clear-characteristic 0040
python3 "$here/pe_patch.py" late.exe no-high-entropy.exe clear-characteristic 0020

# Run at its own base address: Wine leaves the pages it relocates writable, so a program placed
# elsewhere would not show the read-only import tables.
x86_64-w64-mingw32-gcc -o fixed.exe late.c -L. -lwinmm_late \
  -Wl,--disable-dynamicbase,--disable-high-entropy-va
python3 "$here/pe_patch.py" fixed.exe fixed-writable.exe section-writable .idata
python3 "$here/pe_patch.py" fixed.exe fixed-readonly.exe section-readonly .idata
# In a Wine prefix of its own, which no other test's server shares.
run() { KALVENDO_WINEPREFIX="$work/prefix" "$here/../../cmake/wine-run" "$1" >"$1.out" 2>&1; }
run fixed-writable.exe ||
  fail "the delay-loading program with writable import tables does not run: $(head -n 3 fixed-writable.exe.out)"
status=0
run fixed-readonly.exe || status=$?
grep -q "page fault on write access" fixed-readonly.exe.out ||
  fail "the delay-loading program with read-only import tables ended with $status and no page fault: $(head -n 3 fixed-readonly.exe.out)"

while read -r name accepted why; do
  if python3 "$check" "$name" 2>"$name.why"; then
    [ "$accepted" = yes ] || fail "$name ($why) passed the check"
  else
    [ "$accepted" = no ] || fail "$name ($why) was refused: $(cat "$name.why")"
  fi
done <<'CASES'
writable.exe yes delay-loading, import tables writable
readonly.exe no delay-loading, import tables read-only
code-writable.exe no code writable
no-nx.exe no without NX_COMPAT
no-aslr.exe no without DYNAMIC_BASE
no-high-entropy.exe no without HIGH_ENTROPY_VA
CASES
echo "program check: passed"
