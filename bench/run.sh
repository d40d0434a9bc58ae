#!/usr/bin/env bash
# Wall time of vornel against writing the same bytes with cat, and the literal search, in a
# folder on tmpfs; then, at N = 16, the same against cat on one processor (both under taskset),
# with plain writes (a build with VORNEL_RING off), in a folder on a real disk, and 8 runs at
# once; the program's own instructions per listing line at N = 14 (callgrind, where valgrind
# is installed), as built and with the hot path built once for any x86-64; and TOPCOM's
# points2triangs on the convex 13-gon where installed. Medians of hyperfine runs; ratios from the
# same runs. The runs come in rounds, each timing vornel then cat, so that drift of a shared
# machine falls on both alike.
# Usage: bench/run.sh [N ...]   (default 13 15 16 18)
# BENCH_DISK: the real-disk folder (default build/release/bench-disk); BENCH_CPU: the processor
# of the one-processor row (default the lowest this shell may use).
# The table goes to standard output; each step is told on standard error as it starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(13 15 16 18)
rounds=${BENCH_ROUNDS:-7}
runs_small=${BENCH_RUNS:-15}       # per command and round, N up to 15
runs_large=${BENCH_RUNS:-3}        # and beyond
plain_runs=${BENCH_PLAIN_RUNS:-3}  # the literal search, timed once
plain_max=${BENCH_PLAIN_MAX:-16}   # it takes minutes beyond this

say() { echo "bench: $*" >&2; }

for tool in hyperfine python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool (Debian: hyperfine python3 time)"; exit 1; }
done
say "building vornel and the literal search (preset release)"
cmake --preset release >/dev/null
cmake --build --preset release --target vornel vornel_plain >/dev/null
say "building vornel with plain writes (VORNEL_RING off)"
cmake -S "$root" -B "$root/build/release-plain-writes" -DCMAKE_BUILD_TYPE=Release \
  -DVORNEL_RING=OFF -DVORNEL_TESTS=OFF >/dev/null
cmake --build "$root/build/release-plain-writes" --target vornel >/dev/null
vornel="$root/build/release/vornel"
vornel_plain_writes="$root/build/release-plain-writes/vornel"
plain="$root/build/release/tests/vornel_plain"
disk=${BENCH_DISK:-$root/build/release/bench-disk}
mkdir -p "$disk"
cpu=${BENCH_CPU:-$(python3 -c "import os; print(min(os.sched_getaffinity(0)))")}

work=$(mktemp -d /dev/shm/vornel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { python3 -c "
import json, statistics, sys
times = []
for name in sys.argv[2:]:
    times += json.load(open(name))['results'][int(sys.argv[1])]['times']
print('%.6f' % statistics.median(times))" "$@"; }

# side_by_side RUNS VORNEL CAT LABEL: times the two commands in rounds in this folder (ref.out
# the bytes); tv and tc get their medians.
side_by_side() {
  local timed=()
  for round in $(seq "$rounds"); do
    say "$4: round $round of $rounds, vornel and cat, $1 runs each"
    hyperfine -N --style none --runs "$1" --warmup 1 --output ./copy.out \
      --prepare 'rm -f vornel.out copy.out' --prepare 'rm -f copy.out' \
      --export-json "t-$round.json" "$2" "$3" >/dev/null 2>&1
    timed+=("t-$round.json")
  done
  tv=$(median 0 "${timed[@]}"); tc=$(median 1 "${timed[@]}")
  rm -f "${timed[@]}"
}

echo "| N | bytes | vornel s | cat s | vornel / cat | plain s | plain / vornel | peak RSS KiB |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  echo "$n" > vornel.in
  rm -f vornel.out
  say "N = $n: the reference run"
  "$vornel" >/dev/null
  mv vornel.out ref.out
  bytes=$(stat -c %s ref.out)
  # Every command's standard output goes to copy.out: cat writes the bytes there with no shell
  # around it; vornel's time line lands there too and is dropped with it before each run.
  runs=$runs_large
  [ "$n" -gt 15 ] || runs=$runs_small
  side_by_side "$runs" "$vornel" "cat ref.out" "N = $n"
  cmp -s ref.out vornel.out || echo "N=$n: vornel.out differs between runs!"
  tp="-"; rp="-"
  if [ "$n" -le "$plain_max" ]; then
    say "N = $n: the literal search, $plain_runs runs"
    hyperfine -N --style none --runs "$plain_runs" --prepare 'rm -f vornel.out' \
      --export-json "p$n.json" "$plain" >/dev/null 2>&1
    cmp -s ref.out vornel.out || echo "N=$n: the literal search differs!"
    tp=$(median 0 "p$n.json"); rp=$(python3 -c "print('%.1f' % ($tp/$tv))")
  fi
  rm -f vornel.out copy.out
  say "N = $n: peak memory"
  rss=$(/usr/bin/time -f %M "$vornel" 2>&1 >/dev/null | tail -1)
  echo "| $n | $bytes | $tv | $tc | $(python3 -c "print('%.2f' % ($tv/$tc))") | $tp | $rp | $rss |"
  rm -f ref.out vornel.out
done

# At N = 16 under other conditions, each a row: condition FOLDER LABEL VORNEL [PREFIX], where
# PREFIX (taskset ...) runs both commands.
condition() {
  local folder=$1 label=$2 program=$3 prefix=${4:-}
  mkdir -p "$folder"
  (
    cd "$folder"
    echo 16 > vornel.in
    rm -f vornel.out
    "$program" >/dev/null
    mv vornel.out ref.out
    side_by_side "$runs_large" "$prefix$program" "${prefix}cat ref.out" "N = 16, $label"
    cmp -s ref.out vornel.out || echo "$label: vornel.out differs between runs!"
    echo "| $label | $tv | $tc | $(python3 -c "print('%.2f' % ($tv/$tc))") |"
    rm -f ref.out vornel.out copy.out vornel.in
  )
}
echo
echo "| N = 16 | vornel s | cat s | vornel / cat |"
echo "|---|---|---|---|"
condition "$work/tmpfs" "tmpfs" "$vornel"
condition "$work/one" "one processor (taskset -c $cpu), tmpfs" "$vornel" "taskset -c $cpu "
condition "$work/plain-writes" "plain writes (VORNEL_RING off), tmpfs" "$vornel_plain_writes"
condition "$disk/run-$$" "real disk ($(df -T "$disk" | awk 'NR == 2 {print $2}'))" "$vornel"
rmdir "$disk/run-$$" 2>/dev/null || true

say "N = 16, 8 runs at once against 8 cats at once"
echo
echo "| N, runs | bytes in all | vornel s | cat s | vornel / cat |"
echo "|---|---|---|---|---|"
bash "$root/bench/parallel.sh" "$vornel" 16 8

if command -v valgrind >/dev/null; then
  say "N = 14 under callgrind"
  mkdir -p "$work/count" && cd "$work/count"
  echo 14 > vornel.in
  ln -sf /dev/null vornel.out
  lines=$(python3 -c "import math; print(math.comb(24, 12) // 13)")  # the count of N = 14
  echo
  echo "Instructions per listing line at N = 14 (callgrind, user space, vornel.out a link to" \
    "/dev/null):"
  # As it runs here, the ring's worker beside it (lines through the stage); and on one processor
  # (lines straight into the buffer). The same for the hot path built once, for any x86-64.
  say "building vornel with the hot path built once (VORNEL_WIDE_BUILD off)"
  cmake -S "$root" -B "$root/build/release-one-build" -DCMAKE_BUILD_TYPE=Release \
    -DVORNEL_WIDE_BUILD=OFF -DVORNEL_TESTS=OFF >/dev/null
  cmake --build "$root/build/release-one-build" --target vornel >/dev/null
  for build in "$vornel" "$root/build/release-one-build/vornel"; do
    for prefix in "" "taskset -c $cpu "; do
      $prefix valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build" >/dev/null \
        2>callgrind.txt
      refs=$(sed -n 's/.*Collected : *//p' callgrind.txt)
      label="as it runs here"
      [ -z "$prefix" ] || label="on one processor (${prefix% })"
      [ "$build" = "$vornel" ] || label="$label, hot path built once"
      echo "- $label: $(python3 -c "print('%.0f' % ($refs / $lines))") ($refs for $lines lines)"
    done
  done
  cd "$work"
fi
topcom=$(command -v topcom-points2triangs || command -v points2triangs || true)
if [ -n "$topcom" ]; then
  # A general tool for triangulations, as a peer: every triangulation of the convex 13-gon.
  say "the convex 13-gon: vornel and $(basename "$topcom")"
  mkdir -p "$work/peer" && cd "$work/peer"
  echo 13 > vornel.in
  python3 -c "print('[' + ','.join('[%d,%d,1]' % (i, i * i) for i in range(13)) + ']')" > gon13.txt
  hyperfine -N --style none --runs 5 --warmup 1 --prepare 'rm -f vornel.out' --export-json peer.json \
    "$vornel" "sh -c '$topcom < gon13.txt > triangs.txt'" >/dev/null 2>&1
  tv=$(median 0 peer.json); tt=$(median 1 peer.json)
  echo
  echo "Convex 13-gon: vornel $tv s, $(basename "$topcom") $tt s ($(grep -c . triangs.txt) lines): $(python3 -c "print('%.0f' % ($tt/$tv))") times faster"
  cd "$work"
fi
say "done"
