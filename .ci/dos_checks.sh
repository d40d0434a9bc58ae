#!/usr/bin/env bash
# The DOS zip, checked as a DOS user meets it: its three files with 8.3 names, the texts in
# ASCII with CR LF, the memory README.TXT and the README give against the program's header,
# and README.TXT's DOSBox commands run as written on the unpacked program. Run from the top
# after the dos preset (`cmake --workflow --preset dos`), whose build it takes.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/readme_facts.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf 'DOS check failed: %s\n' "$*" >&2; exit 1; }

version=$(project_version)
cmake --build --preset dos --target dos_zip > /dev/null
zip=build/dos/vornel-$version-dos.zip
[ -f "$zip" ] || fail "no $zip"
listed=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' LICENSE.TXT README.TXT VORNEL.EXE)
[ "$listed" = "$expected" ] || fail "the zip holds
$listed
not
$expected"
echo "$listed"
mkdir "$work/work"
unzip -q "$zip" -d "$work/work"
title=$(head -n 1 "$work/work/README.TXT" | tr -d '\r')
[ "$title" = "VORNEL $version for MS-DOS" ] || fail "README.TXT's title is \"$title\", not VORNEL $version's"
for text in README.TXT LICENSE.TXT; do
  f=$work/work/$text
  LC_ALL=C grep -q '[^ -~'$'\r'']' "$f" && fail "$text has a byte outside printable ASCII"
  [ "$(grep -c $'\r$' "$f")" = "$(wc -l < "$f")" ] || fail "$text has a line not ended by CR LF"
done

# The conventional memory the program takes: its program segment prefix, the image without
# the header, and the least memory past it, as DOS reads them from the header.
read -r last pages header least < <(od -An -tu2 -j2 -N10 "$work/work/VORNEL.EXE" |
  awk '{print $1, $2, $4, $5}')
image=$(((pages - 1) * 512 + (last == 0 ? 512 : last) - header * 16))
bytes=$((256 + image + least * 16))
kib=$(((bytes + 1023) / 1024))
echo "VORNEL.EXE: $(stat -c %s "$work/work/VORNEL.EXE") bytes, $bytes bytes ($kib KiB) of conventional memory"
said=$(sed -n 's/^- \([0-9]*\) KiB of free conventional memory.*/\1/p' "$work/work/README.TXT" | tr -d '\r')
[ -n "$said" ] && [ "$kib" -le "$said" ] || fail "README.TXT says ${said:-nothing} KiB; the program takes $kib"
grep -q "takes $said KiB of conventional memory" README.md || fail "the README does not say $said KiB"

# README.TXT's DOSBox commands, as written, with DOSBox's home folder holding work/.
commands=$(sed -n '/^In DOSBox/,/^When it fails/s/^  [A-Z]:\\> \(.*\)\r$/\1/p' "$work/work/README.TXT")
[ -n "$commands" ] || fail "no DOSBox commands in README.TXT"
printf '%s\n' "$commands"
{
  printf '[cpu]\ncycles=max\n[autoexec]\n'
  printf '%s\n' "$commands"
  printf 'IF ERRORLEVEL 1 ECHO failed > FAILED.TXT\nexit\n'
} > "$work/dosbox.conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work timeout 120 \
  dosbox -conf "$work/dosbox.conf" -noconsole -exit > "$work/dosbox.log" 2>&1
# DOSBox's shell opens an IF's redirection whether the IF holds or not: an empty FAILED.TXT is
# no failure.
[ ! -s "$work/work/FAILED.TXT" ] || fail "README.TXT's commands: VORNEL failed"
n=$(printf '%s\n' "$commands" | sed -n 's/^ECHO \([0-9]*\) > VORNEL.IN$/\1/p')
[ "$(sha256sum < "$work/work/VORNEL.OUT" | cut -d' ' -f1)" = "$(readme_sum "$n")" ] ||
  fail "README.TXT's commands: VORNEL.OUT for N = $n is not the README's checksum"
echo "README.TXT's commands in DOSBox: N = $n, the README's checksum"
echo "DOS checks passed"
