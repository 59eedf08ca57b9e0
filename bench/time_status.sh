#!/usr/bin/env bash
# Whole-process time of `brimwell status` on a warm cache, with hyperfine: the terminal
# command a status bar runs every minute; `--version` beside it is the process's own start
# (loading and linking its libraries). Medians are printed after hyperfine's summary. The home is read, never written; the cache,
# settings and runtime folders live in a folder of this run's own.
#
#   bench/time_status.sh <generated home> <brimwell> [runs]
set -euo pipefail
home="$(realpath "$1")"
binary="$(realpath "$2")"
runs="${3:-30}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
"$binary" status >/dev/null  # the cold refresh that makes the cache warm
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
hyperfine --warmup 3 --runs "$runs" --style basic --export-json "$work/times.json" \
  "$binary --version" "$binary status" "$binary status --format waybar" \
  "$binary status --format json"
# The goal is a median; hyperfine's summary shows the mean.
python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("median %7.1f ms  %s" % (r["median"] * 1000, r["command"]))' "$work/times.json"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
