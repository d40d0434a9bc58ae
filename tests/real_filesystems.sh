#!/usr/bin/env bash
# The built program on real file systems, each in a small image on a loop device: ext4, xfs and
# btrfs (mixed mode). On each, N = 16 must give the same bytes as on tmpfs, and on a smaller one
# that it fills must end with 101 and vornel.out an exact prefix of the whole listing.
# On an ext4 with no inode left the creation must fail with 101. Needs root, loop devices and
# the mkfs tools (e2fsprogs, xfsprogs, btrfs-progs); says why and exits 77 (skipped) elsewhere.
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
for tool in losetup mount umount fallocate df mkfs.ext4 mkfs.xfs mkfs.btrfs sha256sum cmp; do
  command -v "$tool" >/dev/null || skip "no $tool (e2fsprogs, xfsprogs, btrfs-progs, util-linux)"
done
[ -e /dev/loop-control ] || skip "no loop devices here (/dev/loop-control missing)"
# `real_filesystems.sh --check`: only whether it would be skipped, and why, as ctest starts.
[ "$vornel" = --check ] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/vornel-filesystems.XXXXXX") || fail "no scratch folder"
mounted=()
loops=()
cleanup() {
  local m l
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

# check_filesystem NAME MiB SMALLER-MiB MKFS...: N = 16 whole on an image of MiB, full on one of
# SMALLER-MiB (xfs is made no smaller than 300 MiB) filled to full_free_mib MiB free.
check_filesystem() {
  local name=$1 big=$2 small=$3 got kept
  shift 3
  mount_image "$name" "$big" "$@"
  run_in "$work/$name/run"
  [ "$status" = 0 ] || fail "$name: status $status: $(cat "$work/$name/run.errors")"
  got=$(sha256sum <"$work/$name/run/vornel.out" | cut -d' ' -f1)
  [ "$got" = "$good" ] || fail "$name: N = $n gives sha256 $got"
  echo "$name: N = $n exact"
  mount_image "$name-full" "$small" "$@"
  fill_to_free "$work/$name-full"
  run_in "$work/$name-full/run"
  [ "$status" = 101 ] || fail "$name: full: status $status, not 101"
  case "$standard_output" in
    "Runtime error 101 at 0002:0005."$'\r' | "Runtime error 101 at 0001:0009."$'\r') ;;
    *) fail "$name: full: report \"$standard_output\"" ;;
  esac
  kept=$(stat -c %s "$work/$name-full/run/vornel.out")
  [ "$kept" -lt "$size" ] || fail "$name: full: $kept bytes, not fewer than $size"
  cmp -s -n "$kept" "$work/$name-full/run/vornel.out" "$work/tmpfs/run/vornel.out" ||
    fail "$name: full: vornel.out ($kept bytes) is no prefix of the listing"
  echo "$name: full: ${standard_output%$'\r'}, vornel.out the first $kept bytes"
}

check_filesystem ext4 400 50 mkfs.ext4 -q -F
check_filesystem xfs 400 300 mkfs.xfs -q -f
check_filesystem btrfs 400 50 mkfs.btrfs -q -f -M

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
