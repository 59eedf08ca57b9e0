#!/usr/bin/env bash
# Whole-process timings of `brimwell --verify` on a generated home, set beside the read floor.
#
#   bench/time_verify.sh <home> <brimwell-binary> [--threads-note [TEXT]]
#
# Measures, each printed with its command: a cold first pass (empty cache), a warm first pass
# (second run on the same cache), the unchanged second pass of that run, the first pass after
# one response was appended, the cold run's CPU time and peak resident memory, and read_floor at
# 1 thread and at the index's thread count (BRIMWELL_THREADS, else nproc). The home is read once
# before timing, so every figure is a hot page-cache figure. The appended response is removed
# again at the end (size and modification time restored), so the home stays as generated.
# read_floor and generate_home are taken from the binary's folder, or from BRIMWELL_BENCH_TOOLS.
# With --threads-note the table also says where the thread count came from, plus TEXT if given.
set -euo pipefail

usage() {
  echo "usage: $0 <home> <brimwell-binary> [--threads-note [TEXT]]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
[ -d "$1" ] || { echo "no such home: $1" >&2; exit 2; }
[ -x "$2" ] || { echo "not an executable: $2" >&2; exit 2; }
home="$(cd "$1" && pwd)"
bin="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
threads_note=""
note_text=""
if [ $# -ge 3 ]; then
  [ "$3" = "--threads-note" ] || usage
  threads_note=1
  note_text="${4:-}"
fi

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tools="${BRIMWELL_BENCH_TOOLS:-$(dirname "$bin")}"
read_floor="$tools/read_floor"
generate_home="$tools/generate_home"
for tool in "$read_floor" "$generate_home"; do
  [ -x "$tool" ] || { echo "missing $tool (build the read_floor and generate_home targets)" >&2; exit 2; }
done
if [ ! -x /usr/bin/time ]; then
  echo "needs GNU time at /usr/bin/time: apt-get install time" >&2
  exit 2
fi
if [ -n "${BRIMWELL_THREADS:-}" ]; then
  threads="$BRIMWELL_THREADS"
  threads_from="BRIMWELL_THREADS"
else
  threads="$(nproc)"
  threads_from="nproc"
fi

# Everything the program might write besides its cache goes to a scratch folder; HOME is the
# generated home only for the measured commands.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/brimwell-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=scripts/sandbox-env.sh
source "$repo/scripts/sandbox-env.sh"
brimwell_sandbox "$scratch/env"
cache="$scratch/cache"

say() { printf '%s\n' "$*"; }
show() { printf '$ %s\n' "$*"; }

# Runs read_floor and prints its line; the GB/s figure is left in $floor_gbs.
floor() {
  show "$read_floor $home --threads $1"
  local line
  line="$("$read_floor" "$home" --threads "$1")"
  say "  $line"
  floor_gbs="$(awk '{for (i = 1; i < NF; i++) if ($i == "GB/s") print $(i + 1)}' <<<"$line")"
}

# Runs one verify under GNU time; output in $scratch/$1.out, resource report in $scratch/$1.time.
verify() {
  show "HOME=$home /usr/bin/time -v $bin --verify $cache"
  env HOME="$home" /usr/bin/time -v -o "$scratch/$1.time" "$bin" --verify "$cache" \
    >"$scratch/$1.out"
  if [ "$(grep -cE '^files -?[0-9]+ skipped' "$scratch/$1.out")" -ne 2 ]; then
    echo "expected two counter lines from $bin, got:" >&2
    cat "$scratch/$1.out" >&2
    exit 1
  fi
  grep -E '^files -?[0-9]+ skipped' "$scratch/$1.out" | sed 's/^/  /'
}

# Field of the n-th counter line: bytes or seconds.
counter() {
  awk -v n="$2" -v key="$3" '/^files -?[0-9]+ skipped / {
      if (++k == n) { for (i = 1; i < NF; i++) if ($i == key) print $(i + 1); exit } }' \
    "$scratch/$1.out"
}

# A figure from GNU time's report.
resource() {
  awk -F': ' -v key="$2" 'index($0, key) { print $2; exit }' "$scratch/$1.time"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

say "# brimwell --verify timings"
say "home: $home ($(du -sh --apparent-size "$home" | cut -f1))"
say "binary: $bin"
say "index threads: $threads (from $threads_from)"
say "All figures are hot page-cache figures: the home is read once before timing."
say ""

say "## warm-up read of the whole home"
floor "$threads"
say ""

say "## read floor"
floor 1
floor1="$floor_gbs"
floor "$threads"
floorn="$floor_gbs"
say ""

say "## (a) cold first pass: empty cache"
rm -rf "$cache"
mkdir -m 700 "$cache"
verify cold
cold_bytes="$(counter cold 1 bytes)"
cold_seconds="$(counter cold 1 seconds)"
cold_user="$(resource cold 'User time (seconds)')"
cold_sys="$(resource cold 'System time (seconds)')"
cold_rss_kb="$(resource cold 'Maximum resident set size (kbytes)')"
cold_wall="$(resource cold 'Elapsed (wall clock) time')"
cold_cpu="$(calc '%.2f' "$cold_user + $cold_sys")"
cold_gbs="$(calc '%.3f' "$cold_bytes / $cold_seconds / 1e9")"
cold_core_gbs="$(calc '%.3f' "$cold_bytes / ($cold_cpu > 0 ? $cold_cpu : 1e-9) / 1e9")"
say "  first pass: $cold_bytes bytes in $cold_seconds s = $cold_gbs GB/s"
say "  whole process: user $cold_user s + sys $cold_sys s = $cold_cpu s CPU, wall $cold_wall," \
  "peak RSS $cold_rss_kb kB"
say "  per core: $cold_core_gbs GB/s per CPU second (CPU of the whole process, both passes)"
say ""

say "## (b) warm first pass and (c) unchanged second pass: same cache again"
verify warm
warm_seconds="$(counter warm 1 seconds)"
warm_bytes="$(counter warm 1 bytes)"
second_seconds="$(counter warm 2 seconds)"
second_bytes="$(counter warm 2 bytes)"
say "  warm first pass: $(calc '%.1f' "$warm_seconds * 1000") ms, $warm_bytes bytes read"
say "  unchanged second pass: $(calc '%.1f' "$second_seconds * 1000") ms, $second_bytes bytes read"
say ""

say "## (d) one response appended, warm cache"
before="$scratch/sessions-before"
find "$home/.claude/projects" -mindepth 2 -maxdepth 2 -name '*.jsonl' -type f \
  -printf '%p\t%s\t%T@\n' >"$before"
show "$generate_home --append-one $home"
appended_path="$("$generate_home" --append-one "$home" 2>/dev/null)"
say "  $appended_path"
old_size="$(awk -F'\t' -v p="$appended_path" '$1 == p { print $2 }' "$before")"
old_mtime="$(awk -F'\t' -v p="$appended_path" '$1 == p { print $3 }' "$before")"
if [ -z "$old_size" ]; then
  echo "generate_home appended to an unexpected file: $appended_path" >&2
  exit 1
fi
new_size="$(stat -c %s "$appended_path")"
appended_bytes=$((new_size - old_size))
say "  appended $appended_bytes bytes"
verify append
append_seconds="$(counter append 1 seconds)"
append_read="$(counter append 1 bytes)"
say "  first pass: $(calc '%.1f' "$append_seconds * 1000") ms, $append_read bytes read"
show "truncate -s $old_size $appended_path; touch -m -d @$old_mtime $appended_path"
truncate -s "$old_size" "$appended_path"
touch -m -d "@$old_mtime" "$appended_path"
say ""

ratio_n="$(calc '%.2f' "$cold_gbs / $floorn")"
ratio_1="$(calc '%.2f' "$cold_gbs / $floor1")"
say "## Summary (hot page cache)"
say ""
say "| Measurement | Result |"
say "|---|---|"
say "| Cold first pass | $cold_gbs GB/s ($cold_bytes bytes in $cold_seconds s) |"
say "| Cold first pass per core | $cold_core_gbs GB/s per CPU second ($cold_cpu s user+sys) |"
say "| Read floor, 1 thread / $threads threads | $floor1 / $floorn GB/s |"
say "| Cold first pass ÷ read floor ($threads threads / 1 thread) | $ratio_n / $ratio_1 |"
say "| Warm first pass | $(calc '%.1f' "$warm_seconds * 1000") ms ($warm_bytes bytes read) |"
say "| Unchanged second pass | $(calc '%.1f' "$second_seconds * 1000") ms |"
say "| One response appended | $(calc '%.1f' "$append_seconds * 1000") ms ($append_read bytes read, $appended_bytes appended) |"
say "| Peak RSS, cold run | $(calc '%.1f' "$cold_rss_kb / 1024") MiB |"
if [ -n "$threads_note" ]; then
  say "| Threads | index and read floor at $threads (from $threads_from); cold run kept $(calc '%.1f' "$cold_cpu / $cold_seconds") cores busy (CPU ÷ first-pass wall)${note_text:+; $note_text} |"
fi
