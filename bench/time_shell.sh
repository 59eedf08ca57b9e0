#!/usr/bin/env bash
# Whole-process timings of the desktop application, in a desktop of its own (Xvfb, openbox and
# xfce4-panel on a private session bus, as in the end-to-end test):
#
#   bench/time_shell.sh <brimwell> <500 MB home> <3 GB home> [folder]
#
# (a) start to window shown, index cache warm, on the 500 MB home: from the moment the process
#     is started to the dashboard's first frame on the screen, over several starts;
# (b) activation to popover shown: from a StatusNotifierItem Activate sent over the bus, as the
#     panel sends it on a click, to the popover's first frame, over several clicks, with the
#     dashboard closed;
# (c) CPU time of the same instance idle over 5 minutes (BRIMWELL_IDLE_SECONDS), window and
#     popover closed, with the number of times its main thread woke;
# (d) resident memory after the first refresh of the 3 GB home, from an empty index cache, with
#     the dashboard open, then with every window closed (after the idle trim);
# (e) a response appended to a session → the item's tooltip shows the new count: from the
#     append to the new tooltip on the bus, over BRIMWELL_APPENDS appends (20) to a copy of the
#     500 MB home (the homes given are only read), windows closed;
# (f) CPU time of that instance while a response is appended every 2 s for
#     BRIMWELL_APPEND_SECONDS (300), with its main thread's wake-ups and each thread's share.
#
# BRIMWELL_SKIP names the parts to leave out, for measuring one figure again: "d" leaves out
# the 3 GB home, "ef" the appends, "abc" the starts, "bc" or "c" what follows the starts
# (leaving out "a" leaves out "b" and "c", which measure its last instance; "e" leaves "f").
# BRIMWELL_PERF names a folder: perf records the instance during (c) and (f) there (idle.data,
# appends.data), for `perf report`. The figures are then the profiled process's.
#
# The moments come from the application's own log: Qt Quick's render loop reports each frame it
# has put on the screen (qt.scenegraph.time.renderloop), stamped with the wall clock to the
# millisecond. The first refresh is over when the item's label (the count after the icon) is
# set. Each figure is printed with the load (uptime) at the time: CPU figures are CPU time of
# the process, which other programs' load changes less than wall-clock times. Each appended
# response (1,500 tokens, stamped now, so that today's count shows it) goes to the newest
# Claude Code session of the copy. The homes are only read;
# everything written (the desktop's home and XDG folders, the index caches, logs) goes to
# <folder>, by default shell-timing beside the binary, which is emptied first.
set -euo pipefail

usage() {
  echo "usage: $0 <brimwell> <500 MB home> <3 GB home> [folder]" >&2
  exit 2
}
[ $# -ge 3 ] || usage
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../tests/support/desktop-session.sh"
source "$here/../tests/support/brimwell-windows.sh"

if ! desktop_inside; then
  [ -x "$1" ] || { echo "not an executable: $1" >&2; exit 2; }
  [ -d "$2" ] && [ -d "$3" ] || { echo "no such home: $2 or $3" >&2; exit 2; }
  missing="$(desktop_missing_tools panel)"
  [ -z "$missing" ] || { echo "needs these programs:" $missing >&2; exit 2; }
  brimwell="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  folder="${4:-$(dirname "$brimwell")/shell-timing}"
  rm -rf "$folder"
  mkdir -p "$folder"
  desktop_enter "$folder" "$0" "$brimwell" "$(cd "$2" && pwd)" "$(cd "$3" && pwd)" \
    "$(cd "$folder" && pwd)"
fi

brimwell="$1"
home_500="$2"
home_3g="$3"
starts="${BRIMWELL_STARTS:-7}"
activations="${BRIMWELL_ACTIVATIONS:-10}"
idle_seconds="${BRIMWELL_IDLE_SECONDS:-300}"
appends="${BRIMWELL_APPENDS:-20}"
append_seconds="${BRIMWELL_APPEND_SECONDS:-300}"

say() { printf '%s\n' "$*"; }
skipped() { [[ "${BRIMWELL_SKIP:-}" == *"$1"* ]]; }
load() { uptime | sed 's/.*load average: /load /'; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every frame Qt Quick puts on the screen, stamped with the wall clock to the millisecond, in
# the application's log; nothing else is logged.
export QT_LOGGING_RULES="*.debug=false;qt.scenegraph.time.renderloop.debug=true"
export QT_MESSAGE_PATTERN="%{time yyyy-MM-dd HH:mm:ss.zzz} %{category} %{message}"

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# frames <log>: the moment (ms) of every frame the application put on the screen, in order:
# with the threaded render loop the gui thread's "Frame prepared" (for a window just shown it
# comes once the render thread has swapped), with the basic and software loops "Frame
# rendered". A frame skipped because the window was not ready yet has neither line.
frames() {
  grep -E '\]\[gui thread\] Frame prepared|Frame rendered with' "$1" 2>/dev/null |
    cut -d ' ' -f 1-2 | while read -r day time; do date -d "$day $time" +%s%3N; done
}

# first_frame_after <log> <ms>: the first frame at or after that moment.
first_frame_after() {
  local stamp
  while read -r stamp; do
    if [ "$stamp" -ge "$2" ]; then
      echo "$stamp"
      return 0
    fi
  done < <(frames "$1")
  return 1
}

# The bus name of the running instance's item, and its label (the count after the icon).
label() {
  dbus-send --session --print-reply=literal --dest="$1" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem \
    string:XAyatanaLabel 2>/dev/null | sed -E 's/^ *variant +//'
}
refreshed() { [ -n "$(label "$item" | tr -d ' ')" ]; }
# The count its tooltip shows: "1,234 tokens today".
tooltip() {
  dbus-send --session --print-reply --dest="$1" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:ToolTip \
    2>/dev/null | grep -o -m 1 '[0-9,]* tokens [a-z0-9 ]*'
}
tooltip_differs() { [ "$(tooltip "$item")" != "$1" ]; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
cpu_seconds() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'; }
# append_response <session>: one response, as a running session appends it.
appended=0
append_response() {
  local id="bench_${EPOCHREALTIME/./}_$((appended += 1))"
  printf '{"type":"assistant","message":{"id":"msg_%s","model":"claude-opus-4-7","content":[{"type":"text","text":"Done."}],"usage":{"input_tokens":1200,"output_tokens":300}},"requestId":"req_%s","timestamp":"%s"}\n' \
    "$id" "$id" "$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)" >>"$1"
}
close_dashboard() {
  local dashboard
  dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window"
  xdotool windowactivate --sync "$dashboard" key ctrl+w
  desktop_wait 20 "the dashboard to close" not desktop_is_mapped "$dashboard"
}

# A click on the item as the panel reports it: Activate at the bottom middle of the icon. (A
# method call: dbus-send without --print-reply would send a signal.)
activate() {
  dbus-send --session --print-reply=literal --dest="$item" /StatusNotifierItem \
    org.kde.StatusNotifierItem.Activate "int32:$point_x" "int32:$point_y" >/dev/null
}

# start <name> <home> [XDG_CACHE_HOME]: starts Brimwell on that home; pid in $app, its log in
# $log, the moment in $started (ms).
start() {
  log="$BRIMWELL_DESKTOP_SESSION/logs/$1.log"
  started="$(now_ms)"
  desktop_spawn "$1" env HOME="$2" XDG_CACHE_HOME="${3:-$XDG_CACHE_HOME}" "$brimwell"
  app="$desktop_pid"
  desktop_wait 60 "the item of $1" brimwell_item "$app" >/dev/null
  item="$(brimwell_item "$app")"
}

# Ends the instance and waits until it is gone, so that the next start is a first one.
stop() {
  kill -TERM "$app"
  desktop_wait 20 "Brimwell to end" not kill -0 "$app" 2>/dev/null
  wait "$app" 2>/dev/null || true
}
not() { ! "$@"; }

# profile <name> / profile_end: perf, when asked for, records the instance meanwhile.
profiler=""
profile() {
  [ -n "${BRIMWELL_PERF:-}" ] || return 0
  mkdir -p "$BRIMWELL_PERF"
  perf record -q -g -F 499 -p "$app" -o "$BRIMWELL_PERF/$1.data" 2>/dev/null &
  profiler=$!
}
profile_end() {
  [ -n "$profiler" ] || return 0
  kill -INT "$profiler"
  wait "$profiler" || true
  profiler=""
}

# median / min / max of the numbers on standard input.
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %s ms, min %s ms, max %s ms over %d\n", m, v[1], v[NR], NR }'
}

# CPU time (user + system, clock ticks) of a process with all its threads, and the times its
# main thread went to sleep, so woke. (The refresh's threads come and go with their counts.)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
# "<tid> <name> <nanoseconds on a CPU>" for each thread of a process (schedstat: finer than
# the clock ticks above, and it says which thread it was).
thread_times() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" "$(cut -d' ' -f1 "$task/schedstat")"
  done 2>/dev/null | sort
}

desktop_start panel
say "# Brimwell shell timings"
say "binary: $brimwell"
say "desktop: Xvfb ${desktop_width}x${desktop_height} $DISPLAY, openbox, xfce4-panel; $(nproc) cores"
say "homes: $home_500 ($(du -sh --apparent-size "$home_500" | cut -f1)), $home_3g ($(du -sh --apparent-size "$home_3g" | cut -f1))"
say ""

# ---- (a) start to window shown, warm cache -------------------------------------------------
if ! skipped a; then
say "## (a) start to window shown, 500 MB home, warm index cache and page cache"
find "$home_500" -type f -exec cat {} + >/dev/null
start prime "$home_500"
desktop_wait 120 "the first refresh of the 500 MB home" refreshed
say "index cache filled: $(du -sh "$XDG_CACHE_HOME" | cut -f1) ($(load))"
stop
for run in $(seq "$starts"); do
  sleep 1
  start "start-$run" "$home_500"
  desktop_wait 60 "the dashboard's first frame" first_frame_after "$log" "$started" >/dev/null
  shown="$(first_frame_after "$log" "$started")"
  echo "$((shown - started))" >>"$BRIMWELL_DESKTOP_SESSION/start.ms"
  say "  start $run: $((shown - started)) ms ($(load))"
  if [ "$run" -lt "$starts" ]; then stop; fi
done
say "start to window shown: $(summary <"$BRIMWELL_DESKTOP_SESSION/start.ms")"
say ""

# ---- (b) activation to popover shown -------------------------------------------------------
if ! skipped b; then
# With the dashboard closed, as it mostly is when a person clicks the icon: every frame is then
# the popover's.
say "## (b) Activate over the bus to the popover's first frame (same instance, window closed)"
desktop_wait 120 "the first refresh" refreshed
dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window"
xdotool windowactivate --sync "$dashboard" key ctrl+w
desktop_wait 20 "the dashboard to close" not desktop_is_mapped "$dashboard"
read -r x y w h < <(desktop_geometry "$(desktop_tray_window)")
point_x=$((x + w / 2))
point_y=$((y + h))
for run in $(seq "$activations"); do
  sleep 1
  sent="$(now_ms)"
  activate
  desktop_wait 20 "the popover's first frame" first_frame_after "$log" "$sent" >/dev/null
  shown="$(first_frame_after "$log" "$sent")"
  echo "$((shown - sent))" >>"$BRIMWELL_DESKTOP_SESSION/activate.ms"
  say "  activation $run: $((shown - sent)) ms ($(load))"
  desktop_wait 20 "the popover to be mapped" brimwell_window "$app" popover >/dev/null
  activate
  desktop_wait 20 "the popover to close" brimwell_popover_closed "$app"
done
say "activation to popover shown: $(summary <"$BRIMWELL_DESKTOP_SESSION/activate.ms")"
say ""
fi

# ---- (c) idle CPU --------------------------------------------------------------------------
if ! skipped c; then
if skipped b; then
  desktop_wait 120 "the first refresh" refreshed
  close_dashboard
fi
say "## (c) idle instance, window closed, ${idle_seconds} s"
sleep 5
ticks_before="$(cpu_ticks "$app")"
wakeups_before="$(wakeups "$app")"
threads_before="$(thread_times "$app")"
say "  from $(date -u +%H:%M:%S) ($(load))"
profile idle
sleep "$idle_seconds"
profile_end
kill -0 "$app" || fail "Brimwell ended while idle"
ticks=$(($(cpu_ticks "$app") - ticks_before))
woke=$(($(wakeups "$app") - wakeups_before))
hz="$(getconf CLK_TCK)"
say "  to $(date -u +%H:%M:%S) ($(load))"
say "idle CPU: $(awk -v t="$ticks" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }') s over ${idle_seconds} s, $woke wake-ups of its main thread"
# Which threads ran, to the microsecond (threads that ended meanwhile are not listed).
join <(echo "$threads_before") <(thread_times "$app") |
  awk '$5 > $3 { printf "  thread %s %s: %.1f ms\n", $1, $2, ($5 - $3) / 1e6 }'
fi
stop
say ""
fi

# ---- (d) memory after the first refresh of the 3 GB home -----------------------------------
if ! skipped d; then
say "## (d) resident memory after the first refresh of the 3 GB home, empty index cache"
cache_3g="$BRIMWELL_DESKTOP_SESSION/cache-3g"
mkdir -p "$cache_3g"
start memory "$home_3g" "$cache_3g"
desktop_wait 300 "the first refresh of the 3 GB home" refreshed
refreshed_after=$(($(now_ms) - started))
sleep 2
rss="$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status")"
peak="$(awk '/^VmHWM/ { print $2 }' "/proc/$app/status")"
say "first refresh over after about $refreshed_after ms ($(load))"
say "resident memory, dashboard open: $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') MiB, peak $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
close_dashboard
sleep 10
say "resident memory, windows closed (10 s after closing): $(rss_mib "$app") MiB ($(load))"
stop
say ""
fi

# ---- (e) append to visible, (f) CPU during steady appends ----------------------------------
if ! skipped e; then
say "## (e) a response appended → the item's tooltip shows it, copy of the 500 MB home, window closed"
home_copy="$BRIMWELL_DESKTOP_SESSION/home-appended"
cp -a "$home_500" "$home_copy"
session="$(find "$home_copy/.claude/projects" -name '*.jsonl' -printf '%T@ %p\n' | sort -n |
  tail -n 1 | cut -d ' ' -f 2-)"
start append "$home_copy"
desktop_wait 300 "the first refresh of the copied home" refreshed
close_dashboard
sleep 5
for run in $(seq "$appends"); do
  before="$(tooltip "$item")"
  [ -n "$before" ] || fail "the tooltip shows no count"
  sent="$(now_ms)"
  append_response "$session"
  desktop_wait 120 "the tooltip to show append $run" tooltip_differs "$before"
  seen="$(now_ms)"
  echo "$((seen - sent))" >>"$BRIMWELL_DESKTOP_SESSION/append.ms"
  say "  append $run: $((seen - sent)) ms ($(load))"
  sleep 1
done
say "append to tooltip: $(summary <"$BRIMWELL_DESKTOP_SESSION/append.ms")"
say ""

if ! skipped f; then
say "## (f) CPU while a response is appended every 2 s for ${append_seconds} s (same instance)"
sleep 5
ticks_before="$(cpu_ticks "$app")"
wakeups_before="$(wakeups "$app")"
threads_before="$(thread_times "$app")"
say "  from $(date -u +%H:%M:%S) ($(load))"
end=$(($(now_ms) + append_seconds * 1000))
count=0
profile appends
while [ "$(now_ms)" -lt "$end" ]; do
  append_response "$session"
  count=$((count + 1))
  sleep 2
done
profile_end
kill -0 "$app" || fail "Brimwell ended during the appends"
ticks=$(($(cpu_ticks "$app") - ticks_before))
woke=$(($(wakeups "$app") - wakeups_before))
say "  to $(date -u +%H:%M:%S) ($(load))"
say "CPU during appends: $(cpu_seconds "$ticks") s over ${append_seconds} s, $count appends; resident memory $(rss_mib "$app") MiB"
say "  $woke wake-ups of its main thread ($(awk -v w="$woke" -v n="$count" 'BEGIN { printf "%.1f", w / n }') per append)"
join <(echo "$threads_before") <(thread_times "$app") |
  awk '$5 > $3 { printf "  thread %s %s: %.1f ms\n", $1, $2, ($5 - $3) / 1e6 }'
fi
stop
rm -rf "$home_copy"
fi
