#!/usr/bin/env bash
# Several runs at once: JOBS copies of vornel for one N, each in its own folder on tmpfs, started
# together, beside as many copies of the floor (bench/floor.cpp) and of cat writing the same
# bytes at once: one hyperfine run of the three batches a round. Wall time the median of the
# whole batch's runs, user and system time (of all its processes) the means of the rounds' means.
# Usage: bench/parallel.sh VORNEL N JOBS FLOOR
# Prints one row of the table: N and jobs, bytes in all, then each batch's times and the ratios.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
vornel=$1
n=$2
jobs=$3
floor=$4
rounds=${BENCH_ROUNDS:-6}
runs=${BENCH_RUNS:-5}

work=$(mktemp -d /dev/shm/vornel-parallel-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "$n" > vornel.in
"$vornel" >/dev/null
mv vornel.out ref.out
bytes=$(stat -c %s ref.out)
for j in $(seq "$jobs"); do mkdir "j$j" && cp vornel.in "j$j/"; done

batch() {  # the command of every job, started together, then waited for
  local each=$1
  echo "for j in \$(seq $jobs); do (cd j\$j && exec $each) & done; wait"
}
# The three batches, each with the output its runs remove first (so that the last vornel.out
# stays to be checked); round r begins with the batch r - 1 (mod 3), as bench/run.sh's do.
batches=("sh -c '$(batch "$vornel >/dev/null")'" "sh -c '$(batch "$floor $bytes")'"
  "sh -c '$(batch "cat ../ref.out >copy.out")'")
outputs=(vornel.out floor.out copy.out)
timed=()
for round in $(seq "$rounds"); do
  echo "bench: $n, $jobs at once: round $round of $rounds" >&2
  first=$(((round - 1) % 3))
  prepares=()
  for output in "${outputs[@]:first}" "${outputs[@]:0:first}"; do
    prepares+=(--prepare "sh -c 'rm -f j*/$output'")
  done
  hyperfine -N --style none --runs "$runs" --warmup 1 --export-json "b$round.json" \
    "${prepares[@]}" "${batches[@]:first}" "${batches[@]:0:first}" >/dev/null 2>&1
  python3 "$here/given_order.py" "b$round.json" "$first"
  timed+=("b$round.json")
done
for j in $(seq "$jobs"); do
  cmp -s ref.out "j$j/vornel.out" || echo "job $j: vornel.out differs!" >&2
done
python3 - "${timed[@]}" <<PY
import json, statistics, sys
rows = []
for i in (0, 1, 2):
    wall, user, system = [], [], []
    for name in sys.argv[1:]:
        r = json.load(open(name))['results'][i]
        wall += r['times']; user.append(r['user']); system.append(r['system'])
    rows.append((statistics.median(wall), statistics.mean(user), statistics.mean(system)))
(vw, vu, vs), (fw, fu, fs), (cw, cu, cs) = rows
print('| $n, $jobs at once | %d | %.6f (%.6f + %.6f) | %.6f (%.6f + %.6f) | %.6f (%.6f + %.6f) | %.2f | %.2f | %.2f | %.2f |' % (
    $bytes * $jobs, vw, vu, vs, fw, fu, fs, cw, cu, cs, vw / fw, (vu + vs) / (fu + fs), vw / cw, (vu + vs) / (cu + cs)))
PY
