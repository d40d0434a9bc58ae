#!/usr/bin/env bash
# The release files, each made as the README says and checked as a user meets it: the Debian
# package (lintian, its program run), the Windows zip (its files, its program under wine) and the
# source archive (built from itself), and the DOS zip (.ci/dos_checks.sh). Run from the top after
# the release, windows and dos presets, whose builds it takes the programs from.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/readme_facts.sh
top=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
say() { printf '== %s\n' "$*"; }
fail() { printf 'release check failed: %s\n' "$*" >&2; exit 1; }

version=$(project_version)
linux=$top/build/release/vornel
[ -x "$linux" ] || fail "no $linux: run the release preset first"
# The README's row for N, "| N | bytes | `sum` |": its SHA-256.
# Runs "$@" in a new folder on N = 7 and checks vornel.out against the Linux program's bytes and
# the README's checksum.
check_n7() {
  local folder=$work/run$RANDOM
  mkdir "$folder" "$folder.linux"
  echo 7 > "$folder/vornel.in"
  echo 7 > "$folder.linux/vornel.in"
  (cd "$folder" && "$@" < /dev/null > time.txt) || fail "$* on N = 7 exited with $?"
  (cd "$folder.linux" && "$linux" > /dev/null)
  cmp "$folder/vornel.out" "$folder.linux/vornel.out" || fail "$* on N = 7: not the Linux program's bytes"
  [ "$(sha256sum < "$folder/vornel.out" | cut -d' ' -f1)" = "$(readme_sum 7)" ] ||
    fail "$* on N = 7: not the README's checksum"
  echo "N = 7: $(head -c 20 "$folder/vornel.out" | head -1 | tr -d '\r') ... $(wc -c < "$folder/vornel.out") bytes, as the Linux program and the README's checksum"
}

say "the Debian package (preset package), under lintian"
deb=build/package/vornel_${version}_amd64.deb
lintian_out=$work/lintian.txt
# As the README's package command makes it, with the default maintainer: the errors of that
# address and nothing else, as the README's packaging notes say.
cmake --preset package -U VORNEL_PACKAGE_MAINTAINER > /dev/null
cmake --build --preset package > /dev/null
cpack --preset package > /dev/null
lintian --display-info "$deb" > "$lintian_out" 2>&1 || true
grep '^[EW]: ' "$lintian_out" | sed 's/^/  /'
others=$(grep '^[EW]: ' "$lintian_out" | grep -v '^E: vornel: bogus-mail-host' || true)
[ -z "$others" ] && grep -q '^E: vornel: bogus-mail-host ' "$lintian_out" ||
  fail "lintian on the default package: not only the default address's bogus-mail-host errors"
# With a real address: no error, no warning.
cmake --preset package -D "VORNEL_PACKAGE_MAINTAINER=vornel CI <ci@vornel.example.org>" > /dev/null
cmake --build --preset package > /dev/null
cpack --preset package > /dev/null
[ -f "$deb" ] || fail "no $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Maintainer\):/  &/p'
lintian --display-info --fail-on error,warning "$deb" > "$lintian_out" 2>&1 ||
  { cat "$lintian_out"; fail "lintian: an error or a warning"; }
cat "$lintian_out"
# Every informational tag is named, with its reason, in the README's packaging notes.
for tag in $(sed -n 's/^I: vornel: \([a-z0-9-]*\).*/\1/p' "$lintian_out" | sort -u); do
  grep -q "\`$tag\`" README.md || fail "lintian's $tag is not named in the README's packaging notes"
done
dpkg-deb -x "$deb" "$work/deb"
gzip -dc "$work/deb/usr/share/man/man1/vornel.1.gz" | grep -qxF '/usr/share/doc/vornel' ||
  fail "the package's page does not name /usr/share/doc/vornel"
[ "$("$work/deb/usr/bin/vornel" --version)" = "vornel $version" ] || fail "the package's --version"
echo "--version: $("$work/deb/usr/bin/vornel" --version)"
check_n7 "$work/deb/usr/bin/vornel"

say "the Windows zip (cpack --preset windows), its vornel.exe under wine"
# The build again first: the zip's texts are made anew where the README has changed.
cmake --build --preset windows > /dev/null
cpack --preset windows > /dev/null
zip=build/windows/vornel-$version-win64.zip
[ -f "$zip" ] || fail "no $zip"
top_folder=vornel-$version-win64
expected=$(printf '%s\n' "$top_folder/LICENSE.txt" "$top_folder/README.txt" "$top_folder/vornel.exe")
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "the zip holds
$listed
not
$expected"
echo "$listed"
unzip -q "$zip" -d "$work/zip"
for text in README.txt LICENSE.txt; do
  f=$work/zip/$top_folder/$text
  [ "$(grep -c $'\r$' "$f")" = "$(wc -l < "$f")" ] || fail "$text has a line not ended by CR LF"
done
readme_txt=$work/zip/$top_folder/README.txt
# Written for Windows: none of the Unix commands, prompts and paths, no links to other files.
unix=$(tr -d '\r' < "$readme_txt" | grep -nE '^ *\$ |sudo|apt-get|sha256sum|dpkg|\bcat |/dev/|/usr/|\]\(|\.md\b' || true)
[ -z "$unix" ] || fail "README.txt holds what is not for Windows:
$unix"
check_n7 env WINEPREFIX="$top/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
  wine "$work/zip/$top_folder/vornel.exe"
# README.txt's cmd commands, as written, in a batch file in the unpacked folder, under wine's cmd.
tr -d '\r' < "$readme_txt" |
  awk '/^In cmd:$/ { block = 1; next } block && /^    / { sub(/^    /, ""); print; seen = 1; next }
       block && seen && /^$/ { exit }' | sed 's/$/\r/' > "$work/zip/$top_folder/steps.bat"
grep -q 'vornel' "$work/zip/$top_folder/steps.bat" || fail "no cmd commands in README.txt"
(cd "$work/zip/$top_folder" && env WINEPREFIX="$top/build/windows/wine" WINEDEBUG=-all \
  WINEDLLOVERRIDES=mscoree,mshtml= wine cmd /c steps.bat) < /dev/null > "$work/steps.txt" ||
  fail "README.txt's cmd commands under wine's cmd: status $?"
tr -d '\r' < "$work/steps.txt"
mkdir "$work/n5" && echo 5 > "$work/n5/vornel.in" && (cd "$work/n5" && "$linux" > /dev/null)
tr -d '\r' < "$work/steps.txt" | grep -qx '0' &&
  cmp -s "$work/zip/$top_folder/vornel.out" "$work/n5/vornel.out" ||
  fail "README.txt's cmd commands: not status 0 and the N = 5 listing"
echo "README.txt's cmd commands: status 0 and the N = 5 listing, under wine's cmd"

say "the source archive (target source_archive), built from itself"
cmake --build build/release --target source_archive > /dev/null
archive=build/release/vornel-$version.tar.gz
mkdir "$work/source"
tar -xzf "$archive" -C "$work/source"
first=$(sed -n 's/^    \(cmake -S \. -B build .*\)$/\1/p' README.md)
[ -n "$first" ] || fail "no first command (cmake -S . -B build ...) in the README"
echo "$first"
(cd "$work/source/vornel-$version" && eval "$first") > "$work/first.txt" || fail "the README's first command in the unpacked archive"
tail -n 3 "$work/first.txt"
[ "$(sha256sum < "$work/source/vornel-$version/scratch/vornel.out" | cut -d' ' -f1)" = "$(readme_sum 6)" ] ||
  fail "the archive's program on N = 6: not the README's checksum"
echo "N = 6 from the archive's build: the README's checksum"
# Its install as the README makes it, into a new prefix: the program there runs.
cmake --install "$work/source/vornel-$version/build" --prefix "$work/prefix" > /dev/null
(cd "$work/prefix" && find . -type f | sort)
[ "$("$work/prefix/bin/vornel" --version)" = "vornel $version" ] || fail "the installed program's --version"
say "the DOS zip (target dos_zip of the dos preset), its commands in DOSBox"
bash .ci/dos_checks.sh
say "release checks passed"
