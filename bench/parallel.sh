#!/usr/bin/env bash
# Several runs at once: JOBS copies of vornel for one N, each in its own folder on tmpfs, started
# together, against as many copies of cat writing the same bytes at once. Medians of hyperfine
# runs of the whole batch, in rounds that alternate the two.
# Usage: bench/parallel.sh [VORNEL] [N] [JOBS]   (default build/release/vornel, 16, 8)
# Prints one row of the table: N and jobs, bytes in all, vornel s, cat s, vornel / cat.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vornel=${1:-$root/build/release/vornel}
n=${2:-16}
jobs=${3:-8}
rounds=${BENCH_ROUNDS:-5}
runs=${BENCH_RUNS:-5}

work=$(mktemp -d /dev/shm/vornel-parallel-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "$n" > vornel.in
"$vornel" >/dev/null
mv vornel.out ref.out
for j in $(seq "$jobs"); do mkdir "j$j" && cp vornel.in "j$j/"; done

batch() {  # the command of every job, started together, then waited for
  local each=$1
  echo "for j in \$(seq $jobs); do (cd j\$j && exec $each) & done; wait"
}
timed=()
for round in $(seq "$rounds"); do
  hyperfine -N --style none --runs "$runs" --warmup 1 \
    --prepare "sh -c 'rm -f j*/vornel.out'" --prepare "sh -c 'rm -f j*/copy.out'" \
    --export-json "b$round.json" \
    "sh -c '$(batch "$vornel >/dev/null")'" "sh -c '$(batch "cat ../ref.out >copy.out")'" \
    >/dev/null 2>&1
  timed+=("b$round.json")
done
for j in $(seq "$jobs"); do
  cmp -s ref.out "j$j/vornel.out" || echo "job $j: vornel.out differs!" >&2
done
python3 - "${timed[@]}" <<PY
import json, statistics, sys
times = [[], []]
for name in sys.argv[1:]:
    for i in (0, 1):
        times[i] += json.load(open(name))['results'][i]['times']
v, c = (statistics.median(t) for t in times)
print('| $n, $jobs at once | %d | %.6f | %.6f | %.2f |' % ($(stat -c %s ref.out) * $jobs, v, c, v / c))
PY
