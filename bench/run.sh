#!/usr/bin/env bash
# Wall time of vornel against writing the same bytes with cat, the literal search, and TOPCOM's
# points2triangs, in a folder on tmpfs. Medians of hyperfine runs; ratios from the same run.
# Usage: bench/run.sh [N ...]   (default 13 15 16 18)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(13 15 16 18)
runs=${BENCH_RUNS:-7}
plain_max=${BENCH_PLAIN_MAX:-16}  # the literal search takes minutes beyond this

for tool in hyperfine python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool (Debian: hyperfine python3 time)"; exit 1; }
done
cmake --preset release >/dev/null
cmake --build --preset release --target vornel vornel_plain >/dev/null
vornel="$root/build/release/vornel"
plain="$root/build/release/bench/vornel_plain"
topcom=$(command -v topcom-points2triangs || command -v points2triangs || true)

work=$(mktemp -d /dev/shm/vornel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { python3 -c "import json,sys,statistics as s; print('%.4f' % s.median(json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['times']))" "$@"; }

echo "| N | bytes | vornel s | cat s | vornel / cat | plain s | plain / vornel | peak RSS KiB |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  echo "$n" > vornel.in
  rm -f vornel.out
  "$vornel" >/dev/null
  mv vornel.out ref.out
  bytes=$(stat -c %s ref.out)
  # Every command's standard output goes to copy.out: cat writes the bytes there with no shell
  # around it; vornel's time line lands there too and is dropped with it before each run.
  commands=("$vornel" "cat ref.out")
  with_plain=0
  if [ "$n" -le "$plain_max" ]; then commands+=("$plain"); with_plain=1; fi
  hyperfine -N --style none --runs "$runs" --warmup 1 \
    --prepare 'rm -f vornel.out copy.out' --output ./copy.out --export-json "t$n.json" \
    "${commands[@]}" >/dev/null 2>&1
  cmp -s ref.out vornel.out || { [ "$with_plain" = 1 ] && echo "N=$n: the literal search differs!"; }
  tv=$(median "t$n.json" 0); tc=$(median "t$n.json" 1)
  tp="-"; rp="-"
  if [ "$with_plain" = 1 ]; then tp=$(median "t$n.json" 2); rp=$(python3 -c "print('%.1f' % ($tp/$tv))"); fi
  rm -f vornel.out copy.out
  rss=$(/usr/bin/time -f %M "$vornel" 2>&1 >/dev/null | tail -1)
  echo "| $n | $bytes | $tv | $tc | $(python3 -c "print('%.2f' % ($tv/$tc))") | $tp | $rp | $rss |"
  rm -f ref.out vornel.out
done

if [ -n "$topcom" ]; then
  echo 13 > vornel.in
  python3 -c "print('[' + ','.join('[%d,%d,1]' % (i, i * i) for i in range(13)) + ']')" > gon13.txt
  hyperfine -N --style none --runs 5 --warmup 1 --prepare 'rm -f vornel.out' --export-json topcom.json \
    "$vornel" "sh -c '$topcom < gon13.txt > triangs.txt'" >/dev/null 2>&1
  tv=$(median topcom.json 0); tt=$(median topcom.json 1)
  echo
  echo "Convex 13-gon: vornel $tv s, $(basename "$topcom") $tt s ($(grep -c . triangs.txt) lines): $(python3 -c "print('%.0f' % ($tt/$tv))") times faster"
fi
