#!/usr/bin/env bash
# The DOS program's table of cases, run in DOSBox without a screen:
#   dosbox_table.sh VORNEL.EXE SCREEN.COM README.md SCRATCH
# Every case has a folder of its own on drive C:, a batch file runs the program there and
# writes the status it ended with, read through an IF ERRORLEVEL chain (the DOSBox shell has
# no %ERRORLEVEL%), then the checks below compare what each left behind. The full disk is a
# small ext4 image, mounted as the folder of drive D:, whose short write DOSBox passes on as
# DOS's own. Run as root, DOSBox runs as nobody, so that a read-only file is one for it too.
set -euo pipefail
program=$1
screen=$2
readme=$3
scratch=$4

command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 1; }
rm -rf "$scratch"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # nobody must reach the cases and the configuration, which a folder on the way to SCRATCH
  # may not let it (a private checkout): the table runs in a folder of its own, copied to
  # SCRATCH when it ends.
  results=$scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornel-dosbox.XXXXXX")
  chmod 755 "$scratch"
fi
cleanup() {
  if [ "${full:-no}" = yes ]; then umount "$scratch/d"; fi
  if [ -n "${results:-}" ]; then
    rm -rf "$results" && cp -r "$scratch" "$results"
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
mkdir -p "$scratch/c/RES" "$scratch/d"
c=$scratch/c
cp "$program" "$c/VORNEL.EXE"
cp "$screen" "$c/SCREEN.COM"

# The status writer: ST.BAT NAME writes the program's status to C:\RES\NAME.ST.
{
  printf '@ECHO OFF\r\n'
  for v in $(seq 255 -1 1); do printf 'IF ERRORLEVEL %d GOTO e%d\r\n' "$v" "$v"; done
  printf 'ECHO 0 > C:\\RES\\%%1.ST\r\nGOTO end\r\n'
  for v in $(seq 255 -1 1); do printf ':e%d\r\nECHO %d > C:\\RES\\%%1.ST\r\nGOTO end\r\n' "$v" "$v"; done
  printf ':end\r\n'
} > "$c/ST.BAT"

batch=("@ECHO OFF")
# case NAME INPUT: a folder with VORNEL.IN (none when INPUT is "-"), run from the batch.
add_case() {
  mkdir -p "$c/$1"
  [ "$2" = - ] || printf '%s\r\n' "$2" > "$c/$1/VORNEL.IN"
  batch+=("CD \\$1" "CLS" "\\VORNEL.EXE > \\RES\\$1.TXT" "CALL \\ST.BAT $1" "\\SCREEN.COM")
}
for n in $(seq 3 14); do add_case "N$n" "$n"; done
add_case NOIN -
add_case ABC abc
add_case N19 19
add_case BLANKS '  7  abc'
add_case RO 5
printf 'kept\r\n' > "$c/RO/VORNEL.OUT"
add_case FOLDER 5
mkdir "$c/FOLDER/VORNEL.OUT"
# Ctrl-C: a Ctrl-C waiting in the keyboard's buffer when the run begins, put there by a 12-byte
# .COM (INT 16h 05h, the key 2E03h; then INT 21h 4Ch), ends the run at its first look.
printf '\xb4\x05\xb9\x03\x2e\xcd\x16\xb8\x00\x4c\xcd\x21' > "$c/CTRLC.COM"
mkdir "$c/CTRLC"
printf '10\r\n' > "$c/CTRLC/VORNEL.IN"
batch+=("CD \\CTRLC" "CLS" "\\CTRLC.COM" "\\VORNEL.EXE > \\RES\\CTRLC.TXT" "CALL \\ST.BAT CTRLC"
       "\\SCREEN.COM")
# The help, asked as DOS users ask it: its text with DOS's line ends, naming README.TXT.
mkdir "$c/HELP"
batch+=("CD \\HELP" "CLS" "\\VORNEL.EXE /? > \\RES\\HELP.TXT" "CALL \\ST.BAT HELP" "\\SCREEN.COM")

# The full disk: N = 13 (4.5 MiB) on a 4 MiB image, as drive D:.
# Left out, saying why, where the image cannot be mounted (as real_filesystems.sh is).
full=no
if [ "$(id -u)" != 0 ]; then
  full_why="not root: its image is loop-mounted"
elif ! { truncate -s 4M "$scratch/full.img" && mkfs.ext4 -q -F "$scratch/full.img" &&
  mount -o loop "$scratch/full.img" "$scratch/d"; } > "$scratch/full.log" 2>&1; then
  full_why="no ext4 image could be mounted here: $(tail -n 1 "$scratch/full.log")"
else
  full=yes
  printf '13\r\n' > "$scratch/d/VORNEL.IN"
  mkdir "$c/FULL"
  batch+=("D:" "CD \\" "CLS" "C:\\VORNEL.EXE > C:\\RES\\FULL.TXT" "CALL C:\\ST.BAT FULL" "C:"
          "CD \\FULL" "\\SCREEN.COM")
fi
printf '%s\r\n' "${batch[@]}" > "$c/RUN.BAT"

cat > "$scratch/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=auto
cycles=max
[autoexec]
mount c "$c"
$([ $full = yes ] && echo "mount d \"$scratch/d\"")
c:
call RUN.BAT
exit
CONF
chmod -R a+rwX "$scratch"
chmod 444 "$c/RO/VORNEL.OUT"
start=$(date +%s%N)
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$scratch timeout 180 "${as_user[@]}" \
  dosbox -conf "$scratch/dosbox.conf" -noconsole -exit > "$scratch/dosbox.log" 2>&1
echo "DOSBox: $((($(date +%s%N) - start) / 1000000)) ms for the table"

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}
status_of() { tr -d '\r\n ' < "$c/RES/$1.ST" 2>/dev/null || echo none; }
expect_status() {
  local got
  got=$(status_of "$1")
  [ "$got" = "$2" ] || fail "$1" "status $got, expected $2"
}

# N = 3 .. 14: the README's sizes and checksums; the time line's form.
while read -r n size sum; do
  [ "$n" -le 14 ] || continue
  expect_status "N$n" 0
  out=$c/N$n/VORNEL.OUT
  [ -f "$out" ] && [ "$(stat -c %s "$out")" = "$size" ] && [ "$(sha256sum < "$out" | cut -d' ' -f1)" = "$sum" ] ||
    fail "N$n" "vornel.out differs from the README's $size bytes, $sum"
  grep -Eq $'^ *[0-9]+\\.[0-9]\r$' "$c/RES/N$n.TXT" && [ "$(wc -l < "$c/RES/N$n.TXT")" = 1 ] &&
    [ "$(head -c 3 "$c/RES/N$n.TXT" | tr -d ' ' | wc -c)" -ge 1 ] ||
    fail "N$n" "the time line: $(od -c "$c/RES/N$n.TXT" | head -2)"
done < <(sed -nE 's/^\| ([0-9]+) \| ([0-9]+) \| `([0-9a-f]+)` \|$/\1 \2 \3/p' "$readme")

# What a case's run said on standard error: the characters of its screen, rows joined.
said() { od -An -v -tu1 -w2 "$c/$1/SCREEN.BIN" | awk '{printf "%c", $1}' | sed 's/  *$//'; }
expect_said() {
  said "$1" | grep -qF "$2" || fail "$1" "the screen: $(said "$1" | tr -s ' ')"
}

expect_status NOIN 2
expect_said NOIN 'vornel: cannot open vornel.in in C:\NOIN: file not found; write N (3 to 18) into it'

[ ! -e "$c/NOIN/VORNEL.OUT" ] || fail NOIN "vornel.out was made"
expect_status ABC 106
expect_said ABC 'vornel: "abc" in vornel.in is not a whole number: write a whole number from 3 to 18'
[ -f "$c/ABC/VORNEL.OUT" ] && [ ! -s "$c/ABC/VORNEL.OUT" ] || fail ABC "vornel.out is not empty"
expect_status N19 201
expect_said N19 'vornel: N = 19 in vornel.in is out of range: write a whole number from 3 to 18'
[ -f "$c/N19/VORNEL.OUT" ] && [ ! -s "$c/N19/VORNEL.OUT" ] || fail N19 "vornel.out is not empty"
# Blanks before N and text after it: N = 7, as the other builds read it.
expect_status BLANKS 0
cmp -s "$c/BLANKS/VORNEL.OUT" "$c/N7/VORNEL.OUT" || fail BLANKS "vornel.out is not N = 7's"
# A read-only VORNEL.OUT and a folder of that name: MS-DOS refuses both with 5 (access
# denied); DOSBox, on a folder of the host, gives 2 (file not found) for each, which the
# program passes on as the platform gives it.
expect_status RO 2
[ "$(cat "$c/RO/VORNEL.OUT")" = $'kept\r' ] || fail RO "the read-only vornel.out changed"
expect_status FOLDER 2
for name in RO FOLDER; do
  expect_said $name "vornel: cannot create vornel.out in C:\\$name: file not found; check that the folder exists and, in DOSBox, that vornel.out is no folder and not read-only"
done
[ -d "$c/FOLDER/VORNEL.OUT" ] || fail FOLDER "the folder is gone"
for name in NOIN ABC N19 RO FOLDER; do
  grep -Eq $'^Runtime error [0-9]{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\r?$' "$c/RES/$name.TXT" ||
    fail "$name" "the report: $(cat "$c/RES/$name.TXT")"
done
# The run Ctrl-C ended: 130, the count line alone in vornel.out.
expect_status CTRLC 130
[ "$(cat "$c/CTRLC/VORNEL.OUT")" = $'1430\r' ] || fail CTRLC "vornel.out is not the count line alone"
expect_said CTRLC 'vornel: interrupted: vornel.out holds only the first 0 of 1430 lines'
[ ! -s "$c/RES/CTRLC.TXT" ] || fail CTRLC "standard output: $(cat "$c/RES/CTRLC.TXT")"
expect_status HELP 0
help=$c/RES/HELP.TXT
grep -q '^  --help, -h, /?  show this text and exit'$'\r''$' "$help" &&
  grep -q '^More in README.TXT.'$'\r''$' "$help" &&
  [ "$(grep -c $'\r$' "$help")" = "$(wc -l < "$help")" ] ||
  fail HELP "the help: $(head -3 "$help" | od -c | head -3)"
if [ $full = yes ]; then
  expect_status FULL 101
  kept=$(stat -c %s "$scratch/d/VORNEL.OUT")
  [ "$kept" -gt 0 ] && cmp -s -n "$kept" "$scratch/d/VORNEL.OUT" "$c/N13/VORNEL.OUT" ||
    fail FULL "vornel.out ($kept bytes) is not a prefix of N = 13's"
  expect_said FULL 'vornel: cannot write the listing to vornel.out in D:\: disk write error; free space on the disk'
  echo "full disk: status $(status_of FULL), $kept bytes kept"
else
  echo "left out FULL, the full disk: $full_why"
fi

if [ $failures -gt 0 ]; then
  echo "$failures of the DOSBox cases failed; DOSBox's log:"
  tail -20 "$scratch/dosbox.log"
  exit 1
fi
echo "all DOSBox cases passed"
