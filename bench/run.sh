#!/usr/bin/env bash
# Wall time of vornel against writing the same bytes with cat, the literal search, and TOPCOM's
# points2triangs, in a folder on tmpfs. Medians of hyperfine runs; ratios from the same runs.
# The runs come in rounds, each timing vornel then cat, so that drift of a shared machine falls
# on both alike.
# Usage: bench/run.sh [N ...]   (default 13 15 16 18)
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
vornel="$root/build/release/vornel"
plain="$root/build/release/tests/vornel_plain"
topcom=$(command -v topcom-points2triangs || command -v points2triangs || true)

work=$(mktemp -d /dev/shm/vornel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { python3 -c "
import json, statistics, sys
times = []
for name in sys.argv[2:]:
    times += json.load(open(name))['results'][int(sys.argv[1])]['times']
print('%.6f' % statistics.median(times))" "$@"; }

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
  timed=()
  for round in $(seq "$rounds"); do
    say "N = $n: round $round of $rounds, vornel and cat, $runs runs each"
    hyperfine -N --style none --runs "$runs" --warmup 1 --output ./copy.out \
      --prepare 'rm -f vornel.out copy.out' --prepare 'rm -f copy.out' \
      --export-json "t$n-$round.json" "$vornel" "cat ref.out" >/dev/null 2>&1
    timed+=("t$n-$round.json")
  done
  cmp -s ref.out vornel.out || echo "N=$n: vornel.out differs between runs!"
  tv=$(median 0 "${timed[@]}"); tc=$(median 1 "${timed[@]}")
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

if [ -n "$topcom" ]; then
  say "the convex 13-gon: vornel and $(basename "$topcom")"
  echo 13 > vornel.in
  python3 -c "print('[' + ','.join('[%d,%d,1]' % (i, i * i) for i in range(13)) + ']')" > gon13.txt
  hyperfine -N --style none --runs 5 --warmup 1 --prepare 'rm -f vornel.out' --export-json topcom.json \
    "$vornel" "sh -c '$topcom < gon13.txt > triangs.txt'" >/dev/null 2>&1
  tv=$(median 0 topcom.json); tt=$(median 1 topcom.json)
  echo
  echo "Convex 13-gon: vornel $tv s, $(basename "$topcom") $tt s ($(grep -c . triangs.txt) lines): $(python3 -c "print('%.0f' % ($tt/$tv))") times faster"
fi
say "N = 16, 8 runs at once against 8 cats at once"
echo
echo "| N, runs | bytes in all | vornel s | cat s | vornel / cat |"
echo "|---|---|---|---|---|"
bash "$root/bench/parallel.sh" "$vornel" 16 8
say "done"
