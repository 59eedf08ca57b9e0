#!/usr/bin/env bash
# Warm start of a new process on a valid cache, for one or more builds side by side.
#
#   bench/warm_start.sh <home> <runs> <brimwell-binary>...
#
# Each binary first fills a cache of its own with a cold `brimwell --verify`; then, `runs`
# times over, every binary in turn starts anew on its cache. Printed per binary: the median
# (and range) of the warm first pass as the program reports it, of the whole process from
# start to exit (it also runs an unchanged second pass and prints the totals), of the whole
# process's CPU time (user and system, every thread), and the load average before and after:
# on a busy machine the wall times grow with the load, the CPU time much less. Taking the binaries in turn lets a before and an after build meet
# the same load. The home is read once first, so every figure is a hot page-cache figure.
set -euo pipefail

if [ ! -x /usr/bin/time ]; then
  echo "needs GNU time at /usr/bin/time: apt-get install time" >&2
  exit 2
fi
[ $# -ge 3 ] || { echo "usage: $0 <home> <runs> <brimwell-binary>..." >&2; exit 2; }
[ -d "$1" ] || { echo "no such home: $1" >&2; exit 2; }
home="$(cd "$1" && pwd)"
runs="$2"
shift 2
bins=()
for bin in "$@"; do
  [ -x "$bin" ] || { echo "not an executable: $bin" >&2; exit 2; }
  bins+=("$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")")
done

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/brimwell-warm.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=scripts/sandbox-env.sh
source "$repo/scripts/sandbox-env.sh"
brimwell_sandbox "$scratch/env"

# The first counter line's seconds field: the first pass as the program timed it.
first_pass_ms() {
  awk '/^files -?[0-9]+ skipped / { for (i = 1; i < NF; i++) if ($i == "seconds") {
         printf "%.1f\n", $(i + 1) * 1000; exit } }' "$1"
}
median_and_range() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f (%.1f–%.1f)", m, v[1], v[NR] }'
}

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
find "$home" -type f -print0 | xargs -0 cat >/dev/null
for i in "${!bins[@]}"; do
  mkdir -p "$scratch/$i"
  env HOME="$home" "${bins[$i]}" --verify "$scratch/$i/cache" >"$scratch/$i/cold.out"
done
for ((run = 0; run < runs; run++)); do
  for i in "${!bins[@]}"; do
    start="$(date +%s%N)"
    env HOME="$home" /usr/bin/time -f '%U %S' -o "$scratch/$i/time" \
      "${bins[$i]}" --verify "$scratch/$i/cache" >"$scratch/$i/warm.out"
    end="$(date +%s%N)"
    awk '{ printf "%.0f\n", ($1 + $2) * 1000 }' "$scratch/$i/time" >>"$scratch/$i/cpu"
    first_pass_ms "$scratch/$i/warm.out" >>"$scratch/$i/first"
    awk -v ns="$((end - start))" 'BEGIN { printf "%.1f\n", ns / 1e6 }' >>"$scratch/$i/whole"
    if ! grep -q ' bytes 0 ' <(head -n 1 "$scratch/$i/warm.out"); then
      echo "${bins[$i]}: the warm pass read session bytes; the cache was not used" >&2
      exit 1
    fi
  done
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

echo "home: $home ($(head -n 1 "$scratch/0/cold.out" | sed -E 's/ seconds [^ ]+$//'))"
echo "runs: $runs per binary, taken in turn; load average before: $load_before, after: $load_after"
echo ""
echo "| Binary | Warm first pass (ms, median and range) | Whole process (ms) | CPU time (ms) |"
echo "|---|---|---|---|"
for i in "${!bins[@]}"; do
  echo "| ${bins[$i]} | $(median_and_range "$scratch/$i/first") | $(median_and_range "$scratch/$i/whole") | $(median_and_range "$scratch/$i/cpu") |"
done
