# Sourced by the desktop end-to-end tests after desktop-session.sh and brimwell-windows.sh: the
# steps and checks they share. The tests set $app (Brimwell's pid) and $brimwell (its
# executable); every check that fails ends the test through fail.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "-- $*"; }
not() { ! "$@"; }

# desktop_test_begin <kinds> <script> <args...>: the start every desktop test shares. Reads its
# arguments, "<kind> <brimwell> <folder> [generate_home]" with kind one of <kinds> ("panel|xembed"),
# into $kind, $brimwell, $folder and $generate_home. On the first run, outside the session, it
# exits 77 naming the programs that kind of desktop lacks, empties the folder, writes the home
# there and runs <script> again inside the session (desktop_enter): it returns only there.
desktop_test_begin() {
  local kinds="$1" script="$2" missing
  shift 2
  if [ $# -lt 3 ] || ! [[ "$1" =~ ^($kinds)$ ]]; then
    echo "usage: $script $kinds <brimwell> <folder> [generate_home]" >&2
    exit 2
  fi
  kind="$1" brimwell="$2" folder="$3" generate_home="${4:-}"
  desktop_inside && return 0
  missing="$(desktop_missing_tools "$kind")"
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086 # one line, the programs separated by spaces
    echo "skipped: the $kind desktop test needs these programs:" $missing
    exit 77
  fi
  [ -x "$brimwell" ] || { echo "not an executable: $brimwell" >&2; exit 2; }
  rm -rf "$folder"
  mkdir -p "$folder"
  desktop_write_home "$folder/home" "$generate_home"
  desktop_kind="$kind"
  desktop_enter "$folder" "$script" "$@"
}

# desktop_write_home <home> [generate_home]: session logs from today and the days before, so
# that the windows show numbers; the generator's 2 MB when it is given, else two small logs.
desktop_write_home() {
  local home="$1" generate_home="${2:-}"
  if [ -n "$generate_home" ]; then
    "$generate_home" --size 2MB --seed 1 --now "$(date -u +%Y-%m-%dT%H:%M:%SZ)" --out "$home" \
      >/dev/null
    return
  fi
  local stamp
  stamp="$(date -u +%Y-%m-%dT%H:%M:%S.000Z)"
  mkdir -p "$home/.claude/projects/brimwell" "$home/.codex/sessions/2026/01/01"
  printf '%s\n' "{\"type\":\"assistant\",\"message\":{\"id\":\"msg_1\",\"model\":\"claude-opus-4-7\",\"content\":[{\"type\":\"text\",\"text\":\"Done.\"}],\"usage\":{\"input_tokens\":1200,\"output_tokens\":300}},\"requestId\":\"req_1\",\"timestamp\":\"$stamp\"}" \
    >"$home/.claude/projects/brimwell/session.jsonl"
  printf '%s\n' "{\"timestamp\":\"$stamp\",\"type\":\"session_meta\",\"payload\":{\"id\":\"s1\"}}" \
    "{\"timestamp\":\"$stamp\",\"type\":\"turn_context\",\"payload\":{\"model\":\"gpt-5\"}}" \
    "{\"timestamp\":\"$stamp\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":{\"last_token_usage\":{\"input_tokens\":900,\"output_tokens\":90}}}}" \
    >"$home/.codex/sessions/2026/01/01/rollout-1.jsonl"
}

# On failure: a picture of the screen and the application's output.
desktop_on_failure() {
  desktop_screenshot failure || true
  echo "screen at the failure: $BRIMWELL_DESKTOP_SESSION/failure.png" >&2
  echo "items on the watcher: $(desktop_registered_items | tr '\n' ' ')" >&2
  local log
  for log in "$BRIMWELL_DESKTOP_SESSION"/logs/brimwell*.log; do
    [ -s "$log" ] && { echo "== $log" >&2; tail -n 40 "$log" >&2; }
  done
}

# The popover of process $app, waited for until it has its final size (the quick menu lays
# itself out after the window appears, and the popover follows); its id in $popover.
wait_popover_open() {
  desktop_wait 20 "the popover to open ($1)" brimwell_window "$app" popover >/dev/null
  popover="$(brimwell_window "$app" popover)"
  desktop_wait 20 "the popover to settle ($1)" keeps_its_geometry "$popover"
}

keeps_its_geometry() {
  local before
  before="$(desktop_geometry "$1")" || return 1
  sleep 0.3
  [ "$(desktop_geometry "$1")" = "$before" ]
}
wait_popover_closed() {
  desktop_wait 20 "the popover to close ($1)" brimwell_popover_closed "$app"
}
# After a click that closed it: it stays closed (the click is not taken as a second one).
stays_closed() {
  sleep 1
  brimwell_popover_closed "$app" || fail "the popover opened again after $1"
}

# The open popover keeps out of taskbars and pagers (a window the window manager does not
# manage is in none), and names no hidden window as its parent (a window manager warns about
# such a parent and may place the popover by it).
check_popover_hints() {
  local state parent
  if ! xwininfo -id "$popover" | grep -q 'Override Redirect State: yes'; then
    state="$(desktop_property "$popover" _NET_WM_STATE)"
    [[ "$state" == *_NET_WM_STATE_SKIP_TASKBAR* && "$state" == *_NET_WM_STATE_SKIP_PAGER* ]] ||
      fail "the popover does not keep out of taskbars and pagers: $state"
  fi
  parent="$(desktop_property "$popover" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)"
  [ -z "$parent" ] || desktop_is_mapped "$parent" ||
    fail "the popover names a hidden window ($parent) as its parent"
}

# Whether window $1 has the keyboard: the window manager's active window, or for a window it
# does not manage (the unmanaged popover on sway), the X input focus itself.
active_window_is() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] ||
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# check_icon_contrast <before> <after> <top> <bottom> <icon size> [<left> <right>]: finds the
# icon in screenshot <after> (<before>: the same panel without it) within that band of the
# screen, and checks that its dots stand out from the panel: a WCAG contrast of at least 3:1.
# The icon's box in $icon_box ("x y width height"), its centre in $icon_x $icon_y.
check_icon_contrast() {
  local shots="$BRIMWELL_DESKTOP_SESSION" measured x y w h ratio panel
  measured="$(/usr/bin/python3 "$desktop_support/icon-contrast.py" "$shots/$1.png" \
    "$shots/$2.png" "${@:3}")" || fail "no icon found on the panel in $2.png"
  read -r x y w h ratio panel <<<"$measured"
  icon_box="$x $y $w $h"
  icon_x=$((x + w / 2))
  icon_y=$((y + h / 2))
  echo "   icon at ${x},${y} ${w}x${h}; contrast with the panel ($panel) ${ratio}:1"
  awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }' ||
    fail "the icon's contrast with the panel is ${ratio}:1, below 3:1 ($2.png)"
}

# second_start_brings_back: starts Brimwell a second time; it must exit 0, and the running
# process's dashboard must be shown again (its id in $dashboard).
second_start_brings_back() {
  local status=0
  timeout 60 "$brimwell" >>"$BRIMWELL_DESKTOP_SESSION/logs/brimwell-second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the second start exited with $status"
  desktop_wait 20 "the dashboard to come back" brimwell_window "$app" dashboard >/dev/null
  dashboard="$(brimwell_window "$app" dashboard)"
}
