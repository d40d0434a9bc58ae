#!/usr/bin/env bash
# Wall and processor time of vornel beside the floor (bench/floor.cpp: write(2) of as many bytes
# from one cache-resident buffer, no bytes made) and beside cat writing the same bytes, each row
# one hyperfine run of the three; the literal search beside vornel; at N = 16 the same under
# other conditions (one and two processors, a real disk, 8 runs at once); on an ext4 disk N = 16
# and 17 beside the floor with vornel's reservation of the listing's space; and the program's own
# instructions per listing line at N = 14 (callgrind, where valgrind is installed). TOPCOM's
# points2triangs on the convex 13-gon where it is installed.
# Usage: bench/run.sh [N ...]   (default 13 15 16 18)
# BENCH_DISK: the real-disk folder (default build/release/bench-disk); BENCH_CPUS: the two
# processors of the one- and two-processor rows (default the lowest two this shell may use).
# Where BENCH_DISK is on ext4 (vornel reserves the listing's space there): N = 16 and 17 on it
# beside the plain floor and the floor with the same reservation; BENCH_BASELINE, another build
# of vornel, is timed beside them, then on one, two and all processors.
# Figures: wall time the median of every run, user and system time the means of the rounds' means; the ratios
# are vornel's over the other's, processor time (user + system) as well as wall time. The runs
# come in rounds (BENCH_ROUNDS, default 6), each one hyperfine run of all the row's commands, so
# that drift of a shared machine falls on all alike; each round starts with the next command,
# for the first command of a hyperfine run tends to be the slowest.
# The tables go to standard output; each step is told on standard error as it starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(13 15 16 18)
rounds=${BENCH_ROUNDS:-6}
runs_small=${BENCH_RUNS:-15}       # per command and round, N up to 16
runs_large=${BENCH_RUNS:-3}        # and beyond
plain_runs=${BENCH_PLAIN_RUNS:-3}  # the literal search beside vornel
plain_max=${BENCH_PLAIN_MAX:-16}   # it takes minutes beyond this

say() { echo "bench: $*" >&2; }
given_order() { python3 "$root/bench/given_order.py" "$@"; }

for tool in hyperfine python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool (Debian: hyperfine python3 time)"; exit 1; }
done
say "building vornel and the literal search (preset release), and the floor"
cmake --preset release >/dev/null
cmake --build --preset release --target vornel vornel_plain >/dev/null
vornel="$root/build/release/vornel"
plain="$root/build/release/tests/vornel_plain"
floor="$root/build/release/bench-floor"
${CXX:-c++} -O2 -o "$floor" "$root/bench/floor.cpp"
disk=${BENCH_DISK:-$root/build/release/bench-disk}
mkdir -p "$disk"
read -r cpu1 cpu2 < <(python3 -c "import os; c = sorted(os.sched_getaffinity(0)); print(c[0], c[min(1, len(c) - 1)])")
cpus=${BENCH_CPUS:-$cpu1,$cpu2}
cpu=${cpus%%,*}

work=$(mktemp -d /dev/shm/vornel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# timed_runs RUNS LABEL VORNEL FLOOR CAT: the three in `rounds` hyperfine runs in this folder, every
# output file removed before each run (at N = 18 three more files of 4 GB would crowd tmpfs),
# round r in the order begun at the command r - 1 (mod 3); leaves one JSON file per round in
# $timed, its results put back in the order given.
timed=()
timed_runs() {
  local runs=$1 label=$2
  shift 2
  local commands=("$@")
  timed=()
  for round in $(seq "$rounds"); do
    local first=$(((round - 1) % ${#commands[@]}))
    say "$label: round $round of $rounds, $runs runs each"
    hyperfine -N --style none --runs "$runs" --warmup 1 --output ./copy.out \
      --prepare 'rm -f vornel.out floor.out copy.out' --export-json "t-$round.json" \
      "${commands[@]:first}" "${commands[@]:0:first}" >/dev/null 2>&1
    given_order "t-$round.json" "$first"
    timed+=("t-$round.json")
  done
}

# stats I: "wall user system" of command I over the rounds.
stats() {
  python3 - "$1" "${timed[@]}" <<'PY'
import json, statistics, sys
i = int(sys.argv[1])
wall, user, system = [], [], []
for name in sys.argv[2:]:
    r = json.load(open(name))['results'][i]
    wall += r['times']; user.append(r['user']); system.append(r['system'])
print('%.6f %.6f %.6f' % (statistics.median(wall), statistics.mean(user), statistics.mean(system)))
PY
}

ratio() { python3 -c "print('%.2f' % (($1) / ($2)))"; }

# row LABEL BYTES: the three-way row from the last timed_runs (vornel, floor, cat).
row() {
  read -r vw vu vs < <(stats 0)
  read -r fw fu fs < <(stats 1)
  read -r cw cu cs < <(stats 2)
  echo "| $1 | $vw ($vu + $vs) | $fw ($fu + $fs) | $cw ($cu + $cs) | $(ratio "$vw" "$fw") | $(ratio "$vu + $vs" "$fu + $fs") | $(ratio "$vw" "$cw") | $(ratio "$vu + $vs" "$cu + $cs") |"
}
header() {
  echo "| $1 | vornel s (user + sys) | floor s (user + sys) | cat s (user + sys) | vornel / floor | CPU vornel / floor | vornel / cat | CPU vornel / cat |"
  echo "|---|---|---|---|---|---|---|---|"
}

# same_again LABEL: vornel run once more here writes ref.out's bytes.
same_again() {
  rm -f vornel.out floor.out copy.out
  "$vornel" >/dev/null
  cmp -s ref.out vornel.out || echo "$1: vornel.out differs between runs!"
}

# reference N: vornel.out of N in this folder as ref.out; its size in $bytes.
reference() {
  echo "$1" > vornel.in
  rm -f vornel.out
  "$vornel" >/dev/null
  mv vornel.out ref.out
  bytes=$(stat -c %s ref.out)
}

# Every command's standard output goes to copy.out: cat writes the bytes there with no shell
# around it; vornel's time line lands there too and is dropped with it before each run.
header "N (bytes), tmpfs"
memory=()
literal=()
for n in "${sizes[@]}"; do
  say "N = $n: the reference run"
  reference "$n"
  runs=$runs_large
  [ "$n" -gt 16 ] || runs=$runs_small
  timed_runs "$runs" "N = $n" "$vornel" "$floor $bytes" "cat ref.out"
  same_again "N=$n"
  row "$n ($bytes)"
  if [ "$n" -le "$plain_max" ]; then
    say "N = $n: the literal search beside vornel, $plain_runs runs"
    hyperfine -N --style none --runs "$plain_runs" --prepare 'rm -f vornel.out' \
      --prepare 'rm -f vornel.out' --export-json "p$n.json" "$vornel" "$plain" >/dev/null 2>&1
    cmp -s ref.out vornel.out || echo "N=$n: the literal search differs!"
    timed=("p$n.json")
    read -r vw _ < <(stats 0)
    read -r pw _ < <(stats 1)
    literal+=("| $n | $vw | $pw | $(ratio "$pw" "$vw") |")
  fi
  rm -f vornel.out copy.out
  say "N = $n: peak memory"
  memory+=("| $n | $(/usr/bin/time -f %M "$vornel" 2>&1 >/dev/null | tail -1) |")
  rm -f ref.out vornel.out
done

# At N = 16 under other conditions, each a row: condition FOLDER LABEL [PREFIX], where PREFIX
# (taskset ...) runs all three commands.
condition() {
  local folder=$1 label=$2 prefix=${3:-}
  mkdir -p "$folder"
  (
    cd "$folder"
    reference 16
    timed_runs "$runs_small" "N = 16, $label" "$prefix$vornel" "$prefix$floor $bytes" \
      "${prefix}cat ref.out"
    same_again "$label"
    row "$label"
    rm -f ref.out vornel.out copy.out vornel.in
  )
}
echo
header "N = 16"
condition "$work/one" "one processor (taskset -c $cpu), tmpfs" "taskset -c $cpu "
condition "$work/two" "two processors (taskset -c $cpus), tmpfs" "taskset -c $cpus "
disk_type=$(df -T "$disk" | awk 'NR == 2 {print $2}')
condition "$disk/run-$$" "real disk ($disk_type)"
rmdir "$disk/run-$$" 2>/dev/null || true

# reserved_row N PREFIX: on the ext4 disk, vornel beside the floor, the reserved floor and the
# baseline where there is one, all under PREFIX (taskset ...).
reserved_row() {
  local n=$1 prefix=$2
  local folder="$disk/reserved-$$"
  mkdir -p "$folder"
  (
    cd "$folder"
    reference "$n"
    local commands=("$prefix$vornel" "$prefix$floor $bytes" "$prefix$floor --reserve $bytes")
    [ -z "$baseline" ] || commands+=("$prefix$baseline")
    timed_runs "$runs_small" "N = $n, ext4 ${prefix:-all processors}" "${commands[@]}"
    same_again "N = $n, ext4"
    read -r vw vu vs < <(stats 0)
    read -r fw fu fs < <(stats 1)
    read -r rw ru rs < <(stats 2)
    local line="| $n ($bytes)${prefix:+, ${prefix% }} | $vw ($vu + $vs) | $fw ($fu + $fs) | $rw ($ru + $rs) | $(ratio "$vw" "$fw") | $(ratio "$vu + $vs" "$fu + $fs") | $(ratio "$vw" "$rw") | $(ratio "$vu + $vs" "$ru + $rs") |"
    if [ -n "$baseline" ]; then
      read -r bw bu bs < <(stats 3)
      line="$line $bw ($bu + $bs) | $(ratio "$vw" "$bw") | $(ratio "$vu + $vs" "$bu + $bs") |"
    fi
    echo "$line"
    rm -f ref.out vornel.out floor.out copy.out vornel.in
  )
  rmdir "$folder" 2>/dev/null || true
}
baseline=${BENCH_BASELINE:-}
if [ "$disk_type" = ext4 ]; then
  echo
  head_line="| N (bytes), ext4 disk | vornel s (user + sys) | floor s (user + sys) | reserved floor s (user + sys) | vornel / floor | CPU vornel / floor | vornel / reserved floor | CPU vornel / reserved floor |"
  [ -z "$baseline" ] || head_line="$head_line baseline s (user + sys) | vornel / baseline | CPU vornel / baseline |"
  echo "$head_line"
  echo "$head_line" | sed "s/[^|][^|]*/---/g"
  for n in 16 17; do reserved_row "$n" ""; done
  if [ -n "$baseline" ]; then
    for n in 16 17; do
      reserved_row "$n" "taskset -c $cpu "
      reserved_row "$n" "taskset -c $cpus "
    done
  fi
fi

say "N = 16, 8 runs at once beside 8 floors and 8 cats at once"
echo
echo "| N, runs | bytes in all | vornel s (user + sys) | floor s (user + sys) | cat s (user + sys) | vornel / floor | CPU vornel / floor | vornel / cat | CPU vornel / cat |"
echo "|---|---|---|---|---|---|---|---|---|"
bash "$root/bench/parallel.sh" "$vornel" 16 8 "$floor"

echo
echo "| N | vornel s | literal search s | literal / vornel |"
echo "|---|---|---|---|"
printf '%s\n' "${literal[@]}"
echo
echo "| N | peak RSS KiB |"
echo "|---|---|"
printf '%s\n' "${memory[@]}"

if command -v valgrind >/dev/null; then
  say "N = 14 under callgrind"
  mkdir -p "$work/count" && cd "$work/count"
  echo 14 > vornel.in
  ln -sf /dev/null vornel.out
  lines=$(python3 -c "import math; print(math.comb(24, 12) // 13)")  # the count of N = 14
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$vornel" >/dev/null 2>callgrind.txt
  refs=$(sed -n 's/.*Collected : *//p' callgrind.txt)
  echo
  echo "Instructions per listing line at N = 14 (callgrind, user space, vornel.out a link to" \
    "/dev/null): $(python3 -c "print('%.0f' % ($refs / $lines))") ($refs for $lines lines)"
  cd "$work"
fi
topcom=$(command -v topcom-points2triangs || command -v points2triangs || true)
if [ -n "$topcom" ]; then
  # A general tool for triangulations, as a peer: every triangulation of the convex 13-gon.
  say "the convex 13-gon: vornel and $(basename "$topcom")"
  mkdir -p "$work/peer" && cd "$work/peer"
  echo 13 > vornel.in
  python3 -c "print('[' + ','.join('[%d,%d,1]' % (i, i * i) for i in range(13)) + ']')" > gon13.txt
  hyperfine -N --style none --runs 5 --warmup 1 --prepare 'rm -f vornel.out' \
    --prepare 'rm -f triangs.txt' --export-json peer.json \
    "$vornel" "sh -c '$topcom < gon13.txt > triangs.txt'" >/dev/null 2>&1
  timed=(peer.json)
  read -r tv _ < <(stats 0)
  read -r tt _ < <(stats 1)
  echo
  echo "Convex 13-gon: vornel $tv s, $(basename "$topcom") $tt s ($(grep -c . triangs.txt) lines): $(python3 -c "print('%.0f' % ($tt/$tv))") times faster"
  cd "$work"
fi
say "done"
