#!/usr/bin/env bash
# The release package is the same, byte for byte, wherever it is built: scripts/release runs in two
# copies of the sources, in folders of different names and depths, whose files differ in times and
# modes, under different time zones and umasks, and the two programs, zips and MSIs must be equal.
# The zip must hold what the README says, and all that carries the version must carry project()'s:
# the copies are given a version of their own, so a version written anywhere by hand shows. The
# MSI installs, upgrades, refuses to downgrade and removes itself under Wine's msiexec, and a
# release made with a certificate is signed.
set -euo pipefail

source=$(cd "$(dirname "$0")/../.." && pwd)
# The build folder whose private Wine prefix the unpacked program is started in.
build=${1:?usage: package.sh <build folder>}
work=$(mktemp -d /tmp/kalvendo-release.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

readonly version=9.8.7
readonly zip_name=kalvendo-$version-win64.zip
readonly msi_name=kalvendo-$version-x64.msi
# An even second: zip times have a resolution of two seconds.
export SOURCE_DATE_EPOCH=1000000000

# The sources as a fresh clone has them, with the test's version.
copy_sources() {
  mkdir -p "$1"
  tar -C "$source" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist \
    -cf - . | tar -C "$1" -xf -
  sed -i "s/^project(Kalvendo VERSION [0-9.]*/project(Kalvendo VERSION $version/" \
    "$1/CMakeLists.txt"
  grep -q "^project(Kalvendo VERSION $version " "$1/CMakeLists.txt" ||
    fail "the version cannot be set in $1/CMakeLists.txt"
}

first=$work/a
second=$work/second-build/of-the-same-sources
copy_sources "$first"
copy_sources "$second"
find "$second" -exec touch -d '2011-11-11 11:11:11' {} +
chmod -R go-rwx "$second"

(cd "$first" && umask 022 && TZ=UTC scripts/release >release.log 2>&1) ||
  fail "scripts/release failed in $first: $(tail -n 20 "$first/release.log")"
(cd "$second" && umask 077 && TZ=Asia/Tokyo scripts/release >release.log 2>&1) ||
  fail "scripts/release failed in $second: $(tail -n 20 "$second/release.log")"

for folder in "$first" "$second"; do
  [ -f "$folder/dist/$zip_name" ] || fail "no dist/$zip_name in $folder: $(ls "$folder/dist")"
done
# The programs are compared with their symbols, where a build folder would show too.
for program in kalvendo.exe kalvendo.com; do
  cmp "$first/build-release/$program" "$second/build-release/$program" ||
    fail "the two builds give different programs $program"
done
cmp "$first/dist/$zip_name" "$second/dist/$zip_name" || fail "the two builds give different zips"
(cd "$first/dist" && sha256sum --quiet -c "$zip_name.sha256") || fail "the zip's sum does not match"

# What the zip holds, in this order, each with the sources' time and fixed attributes.
listing=$(unzip -Z -T "$first/dist/$zip_name" | awk '/^-/ {print $1, $7, $8}')
expected_time=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d.%H%M%S)
expected="-rwxr-xr-x $expected_time kalvendo.exe
-rwxr-xr-x $expected_time kalvendo.com
-rw-r--r-- $expected_time README.md
-rw-r--r-- $expected_time docs/copying.md
-rw-r--r-- $expected_time docs/administrators.md
-rw-r--r-- $expected_time LICENSE.txt
-rw-r--r-- $expected_time xxHash-LICENSE.txt
-rw-r--r-- $expected_time SHA256SUMS"
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
expected
$expected"

unpacked=$work/unpacked
mkdir "$unpacked"
unzip -q "$first/dist/$zip_name" -d "$unpacked"
(cd "$unpacked" && sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(cut -d' ' -f3 "$unpacked/SHA256SUMS" | tr '\n' ' ')" = \
  "kalvendo.exe kalvendo.com README.md docs/copying.md docs/administrators.md LICENSE.txt xxHash-LICENSE.txt " ] ||
  fail "SHA256SUMS covers $(cut -d' ' -f3 "$unpacked/SHA256SUMS" | tr '\n' ' ')"
for program in kalvendo.exe kalvendo.com; do
  cmp "$unpacked/$program" "$first/build-release/package/$program" ||
    fail "the zip's $program is not the one installed"
done

# The time stamp in the header of a Windows program: the four bytes after the machine type and
# the section count, behind the "PE\0\0" that the offset at 0x3c points to.
pe_time_stamp() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1")
  od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
for program in "$first/build-release/kalvendo.exe" "$unpacked/kalvendo.exe" "$unpacked/kalvendo.com"; do
  [ "$(pe_time_stamp "$program")" = 0 ] ||
    fail "$program has the time stamp $(pe_time_stamp "$program")"
done
for text in README.md docs/copying.md docs/administrators.md; do
  cmp "$unpacked/$text" "$source/$text" || fail "the zip's $text differs"
done
cmp "$unpacked/LICENSE.txt" "$source/LICENSE" || fail "the zip's licence differs"
grep -q "BSD 2-Clause License" "$unpacked/xxHash-LICENSE.txt" &&
  grep -q "Yann Collet" "$unpacked/xxHash-LICENSE.txt" || fail "the zip lacks xxHash's licence"

# The version resources and the manifests, read back from the programs.
comma=${version//./, }
for program in kalvendo.exe:Kalvendo kalvendo.com:Kalvendo.Console; do
  resources=$(x86_64-w64-mingw32-windres -i "$unpacked/${program%%:*}" -O rc | tr -d '\r')
  for line in "FILEVERSION $comma, 0" "PRODUCTVERSION $comma, 0" \
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
    "VALUE \"OriginalFilename\", \"${program%%:*}\"" \
    "name=\"\"${program#*:}\"\" version=\"\"$version.0\"\""; do
    grep -qF -- "$line" <<<"$resources" || fail "the resources of ${program%%:*} lack: $line"
  done
done
# The program as a user gets it: started from the unpacked zip under Wine, it answers /? with its
# version and ends with 0.
usage=$(KALVENDO_BUILD_DIR=$build "$source/cmake/wine-run" "$unpacked/kalvendo.exe" /? | tr -d '\r') ||
  fail "the unpacked program did not run: exit $?"
[ "$(head -n 1 <<<"$usage")" = "Kalvendo $version" ] ||
  fail "the unpacked program's /? says: $(head -n 3 <<<"$usage")"
# Its console companion, from the same folder, starts it and hands on its output and exit code.
usage_through_companion=$(KALVENDO_BUILD_DIR=$build "$source/cmake/wine-run" "$unpacked/kalvendo.com" /? |
  tr -d '\r') || fail "the unpacked companion did not run: exit $?"
[ "$usage_through_companion" = "$usage" ] ||
  fail "the unpacked companion's /? says: $(head -n 3 <<<"$usage_through_companion")"

# --- The Windows Installer package ---
cmp "$first/dist/$msi_name" "$second/dist/$msi_name" || fail "the two builds give different MSIs"
(cd "$first/dist" && sha256sum --quiet -c "$msi_name.sha256") || fail "the MSI's sum does not match"
msi=$first/dist/$msi_name
# A table's rows as msiinfo gives them, without its three lines of heading.
rows() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
expect_rows() {
  local table=$1 expected=$2 found
  found=$(rows "$msi" "$table" | cut -f "$3")
  [ "$found" = "$expected" ] || fail "the MSI's $table table holds
$found
expected
$expected"
}
readonly upgrade_code='{C089B8A2-A55D-4EF3-872F-C749F90331CE}'
expect_rows File "kalvendo.exe
kalvendo.com
README.md
LICENSE.txt
xxHash-LICENSE.txt
copying.md
administrators.md" 3
expect_rows Shortcut "ProgramMenuFolder	Kalvendo	Program" 2-4
expect_rows Upgrade "$upgrade_code		$version		1		WIX_UPGRADE_DETECTED
$upgrade_code	$version			2		WIX_DOWNGRADE_DETECTED" 1-7
expect_rows LaunchCondition \
  "NOT WIX_DOWNGRADE_DETECTED	A newer version of Kalvendo is already installed: remove it first to install this one." 1-2
expect_rows Environment "=-*PATH	[~];[INSTALLDIR]	OnThePath" 2-4
expect_rows Condition "AddToPath	1	ADDTOPATH = 1" 1-3
for property in "ALLUSERS	1" "ProductVersion	$version" "UpgradeCode	$upgrade_code" \
  "Manufacturer	QUARVIL Computers" "ProductName	Kalvendo" "ARPPRODUCTICON	kalvendo.ico"; do
  rows "$msi" Property | grep -qxF "$property" || fail "the MSI lacks the property $property"
done
product_code=$(rows "$msi" Property | sed -n 's/^ProductCode\t//p')

# Installed, upgraded, kept from a downgrade and removed by Wine's msiexec, in a Wine prefix of
# the test's own, silently as a deployment does: with no display, so that nothing Wine shows while
# it makes the prefix lands on the window tests that share the display.
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wineboot --init >/dev/null 2>&1 || fail "no Wine prefix could be made"
winpath() { echo "Z:${1//\//\\}"; }
installed="$WINEPREFIX/drive_c/Program Files/Kalvendo"
readonly machine_path='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
readonly event_source='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Kalvendo'
readonly uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
readonly procedures='HKCU\Software\QUARVIL Computers\Kalvendo\MainForm'
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
msiexec() { wine msiexec "$@" /qn /l*v "$(winpath "$work/msiexec.log")"; }
shortcuts() { find "$WINEPREFIX/drive_c" -name 'Kalvendo.lnk' 2>/dev/null; }
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

wine reg add "$procedures" /v BrojProcedura /t REG_SZ /d 1 /f >/dev/null 2>&1
wine reg add "$procedures" /v Procedura1 /t REG_SZ /d 'Dnevna baza' /f >/dev/null 2>&1
msiexec /i "$(winpath "$msi")" || fail "msiexec /i ended with $?: $(tail -n 5 "$work/msiexec.log")"
for file in kalvendo.exe kalvendo.com README.md LICENSE.txt xxHash-LICENSE.txt docs/copying.md \
  docs/administrators.md; do
  cmp "$installed/$file" "$first/build-release/msi-files/$file" || fail "$file is not installed as packed"
done
[ -n "$(shortcuts)" ] || fail "no Start menu shortcut was made"
[ "$(reg_value "$uninstall\\$product_code" DisplayName)" = Kalvendo ] &&
  [ "$(reg_value "$uninstall\\$product_code" Publisher)" = "QUARVIL Computers" ] &&
  [ "$(reg_value "$uninstall\\$product_code" DisplayVersion)" = "$version" ] ||
  fail "Add or remove programs shows: $(wine reg query "$uninstall\\$product_code" 2>&1 | tr -d '\r')"
[ "$(reg_value "$event_source" EventMessageFile)" = 'C:\Program Files\Kalvendo\kalvendo.exe' ] ||
  fail "the event source is not registered: $(wine reg query "$event_source" 2>&1 | tr -d '\r')"
case "$(reg_value "$machine_path" PATH)" in
*Kalvendo*) fail "the installed folder is on the PATH unasked" ;;
esac
usage_installed=$(wine "$installed/kalvendo.com" /? | tr -d '\r') || fail "the installed kalvendo.com /? ended with $?"
[ "$(head -n 1 <<<"$usage_installed")" = "Kalvendo $version" ] ||
  fail "the installed kalvendo.com /? says: $(head -n 3 <<<"$usage_installed")"

# A later version, from the same files, takes the earlier one's place.
readonly later=9.8.8
python3 "$source/tools/release_msi.py" "$work/later.msi" "$later" "$first/build-release/msi-files" ||
  fail "no MSI of the later version could be made"
later_code=$(rows "$work/later.msi" Property | sed -n 's/^ProductCode\t//p')
[ "$later_code" != "$product_code" ] || fail "two versions have the same product code"
msiexec /i "$(winpath "$work/later.msi")" || fail "the upgrade ended with $?: $(tail -n 5 "$work/msiexec.log")"
key_exists "$uninstall\\$product_code" && fail "the earlier version stays installed"
[ "$(reg_value "$uninstall\\$later_code" DisplayVersion)" = "$later" ] || fail "the later version is not installed"
cmp "$installed/kalvendo.exe" "$first/build-release/msi-files/kalvendo.exe" || fail "the upgrade lost the program"
[ "$(shortcuts | wc -l)" -eq 1 ] || fail "the upgrade left the shortcuts $(shortcuts)"
key_exists "$event_source" || fail "the upgrade lost the event source"
# The earlier one does not go back over it.
if msiexec /i "$(winpath "$msi")"; then fail "the earlier version installed over the later one"; fi
# Its launch condition stops it, whose message (held above in the LaunchCondition table) Windows
# shows; Wine's msiexec does not write it into the log.
grep -q "WIX_DOWNGRADE_DETECTED = $later_code" "$work/msiexec.log" &&
  grep -q "LaunchConditions. Return value 0" "$work/msiexec.log" ||
  fail "the downgrade was not refused by its launch condition: $(tail -n 5 "$work/msiexec.log")"
[ "$(reg_value "$uninstall\\$later_code" DisplayVersion)" = "$later" ] || fail "the downgrade removed the later version"

# Removed: its files, shortcut and event source go; the users' procedures stay.
msiexec /x "$(winpath "$work/later.msi")" || fail "msiexec /x ended with $?: $(tail -n 5 "$work/msiexec.log")"
[ -z "$(find "$installed" -type f 2>/dev/null)" ] || fail "the removal left $(find "$installed" -type f)"
[ -z "$(shortcuts)" ] || fail "the removal left the shortcut $(shortcuts)"
key_exists "$event_source" && fail "the removal left the event source"
[ "$(reg_value "$procedures" Procedura1)" = "Dnevna baza" ] || fail "the removal took the user's procedures"

# On the PATH only when asked, and off it again when removed.
msiexec /i "$(winpath "$msi")" ADDTOPATH=1 || fail "msiexec /i ADDTOPATH=1 ended with $?"
case "$(reg_value "$machine_path" PATH)" in
*'C:\Program Files\Kalvendo\'*) ;;
*) fail "ADDTOPATH=1 left the PATH as $(reg_value "$machine_path" PATH)" ;;
esac
msiexec /x "$(winpath "$msi")" || fail "msiexec /x ended with $?"
case "$(reg_value "$machine_path" PATH)" in
*Kalvendo*) fail "the removal left the folder on the PATH" ;;
esac
wineserver -k 2>/dev/null || true

# --- Signing: a release made with a certificate (a throwaway one, its key behind a password) ---
openssl req -x509 -newkey rsa:2048 -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Kalvendo test signer" -addext extendedKeyUsage=codeSigning \
  -passout pass:test-password >/dev/null 2>&1 || fail "no certificate could be made"
(cd "$first" && KALVENDO_SIGN_CERT=$work/cert.pem KALVENDO_SIGN_KEY=$work/key.pem \
  KALVENDO_SIGN_PASSWORD=test-password scripts/release >signed.log 2>&1) ||
  fail "the signed release failed: $(tail -n 20 "$first/signed.log")"
grep -q "not signed" "$first/signed.log" && fail "the signed release says it is not signed"
grep -q "not signed" "$first/release.log" || fail "the unsigned release does not say so"
signed=$work/signed
mkdir "$signed"
unzip -q "$first/dist/$zip_name" -d "$signed"
for file in "$signed/kalvendo.exe" "$signed/kalvendo.com" "$first/dist/$msi_name"; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.txt" 2>&1 ||
    fail "$file is not signed: $(tail -n 5 "$work/verify.txt")"
  grep -q "Message digest algorithm *: SHA256" "$work/verify.txt" || fail "$file is not signed with SHA-256"
done
usage_signed=$(KALVENDO_BUILD_DIR=$build "$source/cmake/wine-run" "$signed/kalvendo.exe" /? | tr -d '\r') ||
  fail "the signed program did not run: exit $?"
[ "$usage_signed" = "$usage" ] || fail "the signed program's /? says: $(head -n 3 <<<"$usage_signed")"
echo "release package: passed"
