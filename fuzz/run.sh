#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a given time, one after the other, then prints the
# executions per second and in total of each.
#
#   fuzz/run.sh <seconds per target> [target...]     (targets: claude_line codex_line
#                                                      claude_status cache_file iso_time)
#
# Needs clang-14 with libFuzzer (`scripts/install-deps.sh test` installs it). The build goes to
# build/fuzz (build parallelism from CMAKE_BUILD_PARALLEL_LEVEL); each target keeps the corpus
# it grew in build/fuzz/corpus/<target> and writes any crashing input, with its log, under
# build/fuzz/findings/<target>. The seeds are made afresh on every run, from built-in lines and,
# when present, the sample logs in $BRIMWELL_SAMPLES (default: ../shared/samples beside the
# repository). Exits non-zero when any target reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  sed -n '2,14p' "$0" >&2
  exit 2
fi
seconds="$1"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(claude_line codex_line claude_status cache_file iso_time)

source scripts/sandbox-env.sh
out="$PWD/build/fuzz"
brimwell_sandbox "$out/sandbox"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

samples="${BRIMWELL_SAMPLES:-$PWD/../shared/samples}"
[ -d "$samples" ] || samples=""
rm -rf "$out/seeds"
"$out/seed_corpus" "$out/seeds" ${samples:+"$samples"}

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=0
report=()
for target in "${targets[@]}"; do
  binary="$out/${target}_fuzz"
  [ -x "$binary" ] || { echo "unknown target: $target" >&2; exit 2; }
  case "$target" in
    iso_time) options=(-max_len=64) ;;
    cache_file) options=(-max_len=32768 -dict=fuzz/cache_file.dict) ;;
    *) options=(-max_len=32768 -dict=fuzz/log_lines.dict) ;;
  esac
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  log="$out/findings/$target/last-run.log"
  echo "== $target: ${seconds} s"
  status=0
  "$binary" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$target/" \
    "$out/corpus/$target" "$out/seeds/$target" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$out/corpus/$target" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    failed=1
    verdict="FINDING (exit $status, see $log)"
    grep -E 'ERROR|fuzz check failed|runtime error|Test unit written' "$log" | head -5 || true
  else
    verdict="clean"
  fi
  report+=("$(printf '%-14s %8s s %14s execs %10s execs/s %7s in corpus  %s' \
    "$target" "$seconds" "${execs:-?}" "${rate:-?}" "$corpus" "$verdict")")
done

echo "== fuzz summary"
printf '%s\n' "${report[@]}"
exit "$failed"
