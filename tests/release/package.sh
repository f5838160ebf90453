#!/usr/bin/env bash
# The release package is the same, byte for byte, wherever it is built: scripts/release runs in two
# copies of the sources, in folders of different names and depths, whose files differ in times and
# modes, under different time zones and umasks, and the two programs and zips must be equal. The
# zip must hold what the README says, and all that carries the version must carry project()'s:
# the copies are given a version of their own, so a version written anywhere by hand shows.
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
echo "release package: passed"
