#!/usr/bin/env bash
# Peak resident memory of one cold refresh over a home whose only large content is a single
# line of the given size (default 200 MB), or one such line in each of several files read at
# once, next to the same home without it.
#
#   bench/big_line_memory.sh <build dir> [megabytes] [files]
#
# Three homes, each also holding two small ordinary sessions: none of them big ("baseline"),
# `files` (default 1) Claude Code sessions each holding one response whose text is the big
# line (it passes the raw filter and is decoded), and one user line of that size (filtered out
# unread). Needs GNU time at
# /usr/bin/time and the refresh_once tool in the build dir. The homes live in a temporary
# folder that is removed afterwards; HOME and the XDG folders point into it while measuring.
set -euo pipefail
[ $# -ge 1 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
tool="$1/refresh_once"
megabytes="${2:-200}"
files="${3:-1}"
[ -x "$tool" ] || { echo "missing $tool (build the refresh_once target)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (apt-get install time)" >&2; exit 2; }

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d /tmp/brimwell-big-line-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
source "$repo/scripts/sandbox-env.sh"
brimwell_sandbox "$scratch/sandbox"

stamp='"timestamp":"2026-12-10T10:00:00.000Z"'
small_sessions() {
  local home="$1"
  mkdir -p "$home/.claude/projects/app" "$home/.codex/sessions/2026/12/10"
  printf '%s\n' "{\"type\":\"assistant\",\"message\":{\"id\":\"m1\",\"model\":\"claude-opus-4-7\",\"usage\":{\"input_tokens\":10,\"output_tokens\":5}},\"requestId\":\"r\",$stamp}" \
    > "$home/.claude/projects/app/small.jsonl"
  printf '%s\n' "{\"type\":\"session_meta\",\"payload\":{\"id\":\"s\"},$stamp}" \
    "{\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":{\"last_token_usage\":{\"input_tokens\":100,\"output_tokens\":10}}},$stamp}" \
    > "$home/.codex/sessions/2026/12/10/rollout.jsonl"
}
# big_line <file> <head> <tail>: head, then the given megabytes of 'a', then tail and a line feed.
big_line() {
  { printf '%s' "$2"; head -c "$((megabytes << 20))" /dev/zero | tr '\0' a; printf '%s\n' "$3"; } > "$1"
}

small_sessions "$scratch/baseline"
small_sessions "$scratch/decoded"
for ((i = 1; i <= files; i++)); do
  big_line "$scratch/decoded/.claude/projects/app/big-$i.jsonl" \
    "{\"type\":\"assistant\",\"message\":{\"id\":\"big-$i\",\"model\":\"claude-opus-4-7\",\"content\":[{\"type\":\"text\",\"text\":\"" \
    "\"}],\"usage\":{\"input_tokens\":3,\"output_tokens\":4}},\"requestId\":\"r-$i\",$stamp}"
done
small_sessions "$scratch/filtered"
big_line "$scratch/filtered/.claude/projects/app/big.jsonl" \
  '{"type":"user","message":{"role":"user","content":"' "\"},$stamp}"

printf '| Home | Line | Peak RSS (MiB) | Counters |\n|---|---|---|---|\n'
for home in baseline decoded filtered; do
  counters="$(/usr/bin/time -v -o "$scratch/time.txt" "$tool" "$scratch/$home" --cache "$scratch/cache-$home")"
  kib="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")"
  case "$home" in
    baseline) line="none" ;;
    decoded) line="$files × $megabytes MB, decoded" ;;
    filtered) line="$megabytes MB, filtered out" ;;
  esac
  printf '| %s | %s | %d | %s |\n' "$home" "$line" "$((kib / 1024))" "$counters"
done
