#!/usr/bin/env bash
# The built program on real file systems, each in a small image on a loop device: ext4, xfs and
# btrfs (mixed mode). On each, N = 16 must give the same bytes as on tmpfs, and on a smaller one
# that it fills must end with 101 and vornel.out an exact prefix of the whole listing, the file
# system's free space after the run what it was less the file. On ext4, where the run reserves
# the listing's space ahead, no space stays held past vornel.out's end: after a whole run, a
# file-size limit's failed write, and a run interrupted (INT, TERM, HUP); a killed run holds
# it until the next run's cut gives it back. On an ext4 with no inode left the creation must
# fail with 101. Needs root, loop devices and the mkfs tools (e2fsprogs, xfsprogs, btrfs-progs),
# and strace for the interrupted and killed runs; says why and exits 77 (skipped) elsewhere.
# ctest shows no skipped test's reason, so the tests' include file runs `--check` first and
# prints it on screen.
set -u
vornel=$1
PATH=$PATH:/usr/sbin:/sbin  # the mkfs tools, for a caller whose path lacks them
n=16

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}

[ "$(id -u)" = 0 ] || skip "not root: loop devices and mounts need root"
for tool in losetup mount umount fallocate df mkfs.ext4 mkfs.xfs mkfs.btrfs sha256sum cmp strace; do
  command -v "$tool" >/dev/null || skip "no $tool (e2fsprogs, xfsprogs, btrfs-progs, util-linux, strace)"
done
[ -e /dev/loop-control ] || skip "no loop devices here (/dev/loop-control missing)"
# `real_filesystems.sh --check`: only whether it would be skipped, and why, as ctest starts.
[ "$vornel" = --check ] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/vornel-filesystems.XXXXXX") || fail "no scratch folder"
mounted=()
loops=()
checks=()  # the checks in the background
cleanup() {
  local m l
  # The checks still running in the background (after a failure here) first.
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# mount_image NAME MiB MKFS...: an image of that size made by MKFS, mounted at $work/NAME.
mount_image() {
  local name=$1 size=$2 loop
  shift 2
  truncate -s "${size}M" "$work/$name.img" || fail "$name: no image"
  "$@" "$work/$name.img" >"$work/$name.mkfs" 2>&1 || fail "$name: $* failed: $(cat "$work/$name.mkfs")"
  loop=$(losetup -f --show "$work/$name.img" 2>"$work/$name.losetup") ||
    skip "no loop device: $(cat "$work/$name.losetup")"
  loops+=("$loop")
  mkdir -p "$work/$name"
  mount "$loop" "$work/$name" 2>"$work/$name.mount" || skip "$name: cannot mount: $(cat "$work/$name.mount")"
  mounted+=("$work/$name")
}

# run_in FOLDER: runs the program there; its status in $status, its standard output in $standard_output.
run_in() {
  mkdir -p "$1"
  echo "$n" >"$1/vornel.in"
  standard_output=$(cd "$1" && "$vornel" 2>"$1.errors")
  status=$?
}

# The listing as it is on tmpfs.
mkdir -p "$work/tmpfs"
mount -t tmpfs -o size=400m vornel-reference "$work/tmpfs" || skip "cannot mount tmpfs"
mounted+=("$work/tmpfs")
run_in "$work/tmpfs/run"
[ "$status" = 0 ] || fail "tmpfs: status $status: $(cat "$work/tmpfs/run.errors")"
good=$(sha256sum <"$work/tmpfs/run/vornel.out" | cut -d' ' -f1)
size=$(stat -c %s "$work/tmpfs/run/vornel.out")
echo "tmpfs: N = $n, $size bytes, sha256 $good"

# The free space a full file system is left with, far below the N = 16 listing.
full_free_mib=16

# fill_to_free FOLDER: a file takes all of FOLDER's file system but full_free_mib MiB.
fill_to_free() {
  local avail
  avail=$(df -B1M --output=avail "$1" | tail -n 1 | tr -d ' ')
  [ "$avail" -gt "$full_free_mib" ] || fail "$1: only $avail MiB free"
  fallocate -l "$((avail - full_free_mib))M" "$1/filler" || fail "$1: cannot fill"
}

# free_bytes FOLDER: its file system's free bytes, those kept for root among them.
free_bytes() {
  stat -f -c '%f %S' "$1" | awk '{print $1 * $2}'
}

# held_bytes FILE: the bytes of the file system the file holds.
held_bytes() {
  stat -c '%b %B' "$1" | awk '{print $1 * $2}'
}

# no_space_past_end NAME FILE: FILE holds no more than its bytes, its last block and 64 KiB of
# the file system's records of where its blocks are.
no_space_past_end() {
  local held size
  held=$(held_bytes "$2")
  size=$(stat -c %s "$2")
  [ "$held" -le $((size + 65536)) ] || fail "$1: $held bytes held for a file of $size"
}

# check_prefix NAME FILE: FILE is an exact prefix of the listing.
check_prefix() {
  local kept
  kept=$(stat -c %s "$2")
  [ "$kept" -gt 0 ] && [ "$kept" -lt "$size" ] || fail "$1: $kept bytes"
  cmp -s -n "$kept" "$2" "$work/tmpfs/run/vornel.out" || fail "$1: $kept bytes, no prefix of the listing"
}

# mount_pair NAME MiB SMALLER-MiB MKFS...: the images check_filesystem NAME takes, one of MiB
# and one of SMALLER-MiB (xfs is made no smaller than 300 MiB), mounted at $work/NAME and
# $work/NAME-full.
mount_pair() {
  local name=$1 big=$2 small=$3
  shift 3
  mount_image "$name" "$big" "$@"
  mount_image "$name-full" "$small" "$@"
}

# check_filesystem NAME: N = 16 whole on $work/NAME, and on $work/NAME-full filled to
# full_free_mib MiB free.
check_filesystem() {
  local name=$1 got kept
  run_in "$work/$name/run"
  [ "$status" = 0 ] || fail "$name: status $status: $(cat "$work/$name/run.errors")"
  got=$(sha256sum <"$work/$name/run/vornel.out" | cut -d' ' -f1)
  [ "$got" = "$good" ] || fail "$name: N = $n gives sha256 $got"
  echo "$name: N = $n exact"
  no_space_past_end "$name" "$work/$name/run/vornel.out"
  fill_to_free "$work/$name-full"
  mkdir -p "$work/$name-full/run"
  echo "$n" >"$work/$name-full/run/vornel.in"
  sync -f "$work/$name-full"
  before=$(free_bytes "$work/$name-full")
  run_in "$work/$name-full/run"
  [ "$status" = 101 ] || fail "$name: full: status $status, not 101"
  case "$standard_output" in
    "Runtime error 101 at 0002:0005."$'\r' | "Runtime error 101 at 0001:0009."$'\r') ;;
    *) fail "$name: full: report \"$standard_output\"" ;;
  esac
  check_prefix "$name: full" "$work/$name-full/run/vornel.out"
  kept=$(stat -c %s "$work/$name-full/run/vornel.out")
  sync -f "$work/$name-full"
  after=$(free_bytes "$work/$name-full")
  held=$(held_bytes "$work/$name-full/run/vornel.out")
  # The run's standard error goes to a file beside its folder, on the same file system; btrfs
  # keeps its records of the file's blocks (and their checksums) in the same space.
  errors=$(held_bytes "$work/$name-full/run.errors")
  records=$((before - held - errors - after))
  [ "$records" -ge 0 ] && [ "$records" -le 65536 ] ||
    fail "$name: full: $before bytes free before, $after after, the file holding $held, errors $errors"
  echo "$name: full: ${standard_output%$'\r'}, vornel.out the first $kept bytes;" \
    "free $before bytes before, $after after, the file holding $held, its records $records"
}

mount_pair ext4 400 50 mkfs.ext4 -q -F
mount_pair xfs 400 300 mkfs.xfs -q -f
mount_pair btrfs 400 50 mkfs.btrfs -q -f -M
# xfs and btrfs are checked beside ext4, each on its own images, their lines told at the end.
for name in xfs btrfs; do
  check_filesystem "$name" >"$work/$name.log" 2>&1 &
  checks+=($!)
done
check_filesystem ext4

# start_slowed FOLDER: a run of N = 16 in FOLDER in the background, where strace holds each
# write to vornel.out after the fourth for a tenth of a second; returns once three parts are in
# the file, the run's process id in $pid, its own shell's in $job.
start_slowed() {
  mkdir -p "$1"
  echo "$n" >"$1/vornel.in"
  echo "an old run's text" >"$1/vornel.out"  # strace -P names a file that exists; it is cut
  rm -f "$1/pid"
  (cd "$1" && exec strace -qq -o /dev/null -P "$1/vornel.out" -e trace=write \
    -e inject=write:delay_enter=100000:when=5+ sh -c 'echo $$ >pid; exec "$0"' "$vornel" \
    >"$1.stdout" 2>"$1.errors") &
  job=$!
  local tries=0
  until [ -s "$1/pid" ] && [ "$(stat -c %s "$1/vornel.out")" -gt $((3 * 524288)) ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "$1: the slowed run never wrote three parts"
    sleep 0.05
  done
  pid=$(cat "$1/pid")
}

# On ext4 the space is reserved ahead (where the build has the service: a run's calls tell). A
# write that fails (a file-size limit of 10 MiB) and an interrupted run give back what is held
# past the file's end before the process ends.
ext4=$work/ext4
(cd "$ext4/run" && strace -qq -f -o "$work/calls" -e trace=fallocate "$vornel" >/dev/null 2>&1)
reserves=no
! grep -q "fallocate(" "$work/calls" || reserves=yes
echo "ext4: the build reserves the listing's space: $reserves"
standard_output=$(cd "$ext4/run" && rm -f vornel.out && ulimit -f 20480 && "$vornel" 2>/dev/null)
status=$?
[ "$status" = 101 ] || fail "ext4: file-size limit: status $status, not 101"
check_prefix "ext4: file-size limit" "$ext4/run/vornel.out"
no_space_past_end "ext4: file-size limit" "$ext4/run/vornel.out"
echo "ext4: file-size limit: ${standard_output%$'\r'}, vornel.out $(stat -c %s "$ext4/run/vornel.out") bytes," \
  "holding $(held_bytes "$ext4/run/vornel.out")"
rm -f "$ext4/run/vornel.out"
for signal in INT TERM HUP; do
  sync -f "$ext4"
  before=$(free_bytes "$ext4")
  start_slowed "$ext4/$signal"
  kill -s "$signal" "$pid"
  { wait "$job"; } 2>/dev/null
  status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "ext4: SIG$signal: status $status"
  grep -q "^vornel: interrupted: vornel.out holds only the first" "$ext4/$signal.errors" ||
    fail "ext4: SIG$signal: $(cat "$ext4/$signal.errors")"
  check_prefix "ext4: SIG$signal" "$ext4/$signal/vornel.out"
  [ "$(tail -c 2 "$ext4/$signal/vornel.out" | od -An -c | tr -d ' ')" = '\r\n' ] ||
    fail "ext4: SIG$signal: the file ends inside a line"
  no_space_past_end "ext4: SIG$signal" "$ext4/$signal/vornel.out"
  sync -f "$ext4"
  after=$(free_bytes "$ext4")
  held=$(held_bytes "$ext4/$signal/vornel.out")
  # The folder and its vornel.in, pid and old vornel.out's text take a block each.
  [ "$after" -le $((before - held)) ] && [ "$after" -ge $((before - held - 65536)) ] ||
    fail "ext4: SIG$signal: $before bytes free before, $after after, the file holding $held"
  echo "ext4: SIG$signal: status $status, vornel.out the first $(stat -c %s "$ext4/$signal/vornel.out")" \
    "bytes, holding $held; free $before bytes before, $after after"
  rm -rf "${ext4:?}/$signal"
done

# A killed run cannot give back: the file is an exact prefix and its space past the end stays
# held until the next run's cut of the old vornel.out gives it back.
sync -f "$ext4"
before=$(free_bytes "$ext4")
start_slowed "$ext4/KILL"
kill -s KILL "$pid"
{ wait "$job"; } 2>/dev/null
status=$?
[ "$status" = 137 ] || fail "ext4: SIGKILL: status $status"
check_prefix "ext4: SIGKILL" "$ext4/KILL/vornel.out"
held=$(held_bytes "$ext4/KILL/vornel.out")
if [ "$reserves" = yes ]; then
  [ "$held" -gt $((size / 2)) ] || fail "ext4: SIGKILL: only $held bytes held, the reservation gone"
else
  no_space_past_end "ext4: SIGKILL" "$ext4/KILL/vornel.out"
fi
echo "ext4: SIGKILL: vornel.out the first $(stat -c %s "$ext4/KILL/vornel.out") bytes, holding $held"
echo 5 >"$ext4/KILL/vornel.in"
(cd "$ext4/KILL" && "$vornel" >/dev/null 2>&1) || fail "ext4: the run after SIGKILL failed"
no_space_past_end "ext4: the run after SIGKILL" "$ext4/KILL/vornel.out"
sync -f "$ext4"
after=$(free_bytes "$ext4")
[ "$after" -ge $((before - 65536)) ] ||
  fail "ext4: the run after SIGKILL: $before bytes free before the killed run, $after after the next"
echo "ext4: the next run (N = 5): vornel.out $(stat -c %s "$ext4/KILL/vornel.out") bytes, holding" \
  "$(held_bytes "$ext4/KILL/vornel.out"); free $before bytes before the killed run, $after after"
rm -rf "${ext4:?}/KILL"

checked=0
for i in 0 1; do
  wait "${checks[$i]}" && checked=$((checked + 1))
done
cat "$work/xfs.log" "$work/btrfs.log"
[ "$checked" = 2 ] || exit 1

# No inode left when vornel.out is to be created: a small ext4 with few, all taken.
mount_image inodes 8 mkfs.ext4 -q -F -N 16
mkdir -p "$work/inodes/run" && echo "$n" >"$work/inodes/run/vornel.in" || fail "inodes: no room to start"
i=0
while touch "$work/inodes/filler.$i" 2>/dev/null; do i=$((i + 1)); done
standard_output=$(cd "$work/inodes/run" && "$vornel" 2>"$work/inodes.errors")
status=$?
[ "$status" = 101 ] || fail "no inodes: status $status, not 101"
[ "$standard_output" = "Runtime error 101 at 0001:0003."$'\r' ] || fail "no inodes: report \"$standard_output\""
[ ! -e "$work/inodes/run/vornel.out" ] || fail "no inodes: a vornel.out was made"
echo "no inodes (ext4, $i more files made): ${standard_output%$'\r'}"
echo "passed"
