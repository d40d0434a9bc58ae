#!/usr/bin/env bash
# The program on other processors, built with Debian's cross compilers (static, and no warning
# allowed, of the compiler or the linker): each one's vornel.out for N = 3..16 against the
# README's checksums, under qemu-user where the processor is not x86. The i686 build runs
# natively, on the 32-bit system calls that qemu-user would hide: its own test suite, N = 17 and
# 18 (past 2 and 4 GiB, on /dev/shm, removed after), and an old vornel.out of 3 GiB replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/readme_facts.sh
top=$PWD
start=$SECONDS
shm=/dev/shm/vornel-cross-$$
trap 'rm -rf "$shm"' EXIT
passed=0
failed=0
skipped=0
say() { printf '== %s\n' "$*"; }
pass() { printf '   passed: %s\n' "$*"; passed=$((passed + 1)); }
fail() { printf '   FAILED: %s\n' "$*"; failed=$((failed + 1)); }
skip() { printf '   skipped: %s\n' "$*"; skipped=$((skipped + 1)); }

# Configures and builds a preset; fails on any warning, which the compiler's -Werror does not
# cover at the link.
build() {
  local log=build/$1.log
  mkdir -p build
  if ! { cmake --preset "$1" && cmake --build --preset "$1"; } > "$log" 2>&1; then
    tail -n 30 "$log"
    fail "$1: the build"
    return 1
  fi
  if grep -i 'warning:' "$log"; then
    fail "$1: the build warns"
    return 1
  fi
  pass "$1: built with no warning"
}

# The README's checksums for N = 3..$2 of preset $1's program, run by its toolchain file's
# emulator (none: natively), in the folder $3.
checksums() {
  local emulator
  emulator=$(sed -n 's/^set(CMAKE_CROSSCOMPILING_EMULATOR \(.*\))$/\1/p' "cmake/linux-$1.cmake")
  local program="$top/build/$1/vornel"
  [ -z "$emulator" ] || program="$emulator;$program"
  if cmake "-DPROGRAM=$program" -DREADME=README.md "-DFOLDER=$3" "-DLARGEST=$2" \
    -P tests/check_checksums.cmake; then
    pass "$1: N = 3..$2 as the README's checksums (${emulator:-natively})"
  else
    fail "$1: N = 3..$2 against the README's checksums (${emulator:-natively})"
  fi
}

for preset in aarch64 armhf s390x riscv64 ppc64le; do
  say "$preset"
  if build "$preset"; then checksums "$preset" 16 "$top/build/$preset/checksums"; fi
done

say "i686, natively"
if build i686; then
  if ctest --preset i686 > build/i686-tests.log 2>&1; then
    pass "i686: the test suite ($(grep 'tests passed' build/i686-tests.log))"
  else
    cat build/i686-tests.log
    fail "i686: the test suite"
  fi
  # N = 18 writes 4169530405 bytes; the check keeps one vornel.out at a time.
  need=$(readme_bytes 18)
  free=$(df --output=avail -B1 /dev/shm 2> /dev/null | tail -n 1 || echo 0)
  if [ "${free:-0}" -gt "$need" ]; then
    checksums i686 18 "$shm"
  else
    skip "i686: N = 17 and 18: /dev/shm has ${free:-no} bytes free, N = 18 takes $need"
    checksums i686 16 "$top/build/i686/checksums"
  fi
  # An old vornel.out past 2 GiB (sparse, it takes no room), replaced by N = 5's.
  large=$top/build/i686/large-output
  rm -rf "$large" && mkdir "$large"
  truncate -s 3G "$large/vornel.out"
  echo 5 > "$large/vornel.in"
  if (cd "$large" && "$top/build/i686/vornel" > /dev/null) &&
    [ "$(sha256sum < "$large/vornel.out" | cut -d' ' -f1)" = "$(readme_sum 5)" ]; then
    pass "i686: a 3 GiB vornel.out replaced by N = 5's, as the README's checksum"
  else
    fail "i686: a 3 GiB vornel.out replaced by N = 5's"
  fi
  rm -rf "$large"
fi

echo "the cross checks took $((SECONDS - start)) s"
echo "cross: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
