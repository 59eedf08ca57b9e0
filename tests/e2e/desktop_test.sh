#!/usr/bin/env bash
# The real application against a real panel: Brimwell on a small generated home, in a desktop
# of its own (Xvfb, openbox and a tray, on a private session bus), driven with xdotool the way
# a person would. Run by CTest (tests desktop_e2e_panel and desktop_e2e_xembed):
#
#   tests/e2e/desktop_test.sh panel|xembed <brimwell> <folder> [generate_home]
#
# panel: xfce4-panel, whose notification area is a StatusNotifierItem watcher and host; the
#   item registers with the watcher.
# xembed: trayer, an XEmbed tray with no watcher; the icon docks into it, and into a tray
#   started anew.
# panel also runs Xfce's notification service (xfce4-notifyd): a limit record appended to the
#   home takes a window over the warning threshold, and the notification shows.
# In both: a click on the icon opens the popover under it; Escape, a click elsewhere and a
# second click on the icon close it, and that second click does not open it again; Ctrl+1 from
# the dashboard opens it and Ctrl+1 closes it; closing the dashboard (its menu's Ctrl+W, the
# window manager's Alt+F4) leaves the process and its icon there, and a second start brings
# the same window back and exits 0; Ctrl+E saves an export under a name typed in the save panel;
# Ctrl+Q ends the process with 0. The icon stands out from the panel (measured in a screenshot,
# at least 3:1).
# panel only: a response appended to a session of the home shows in the item's tooltip within
# 2 s; a limit record over the threshold brings one desktop notification; a right click on the
# icon shows the item's menu; its "Open Brimwell" brings the closed window back, its "Quit
# Brimwell" ends the process with 0.
#
# The test is a list of steps (steps, at the end), each a small function, run in order on one
# session: a further check is a further function in that list.
#
# Everything it and the application write stays in <folder>, which it empties first; the
# screenshots land there too. Waits are generous and no speed is asserted: the timings are
# bench/time_shell.sh's. Exits 77 (skipped) when a program it needs is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/desktop-session.sh"
source "$here/../support/brimwell-windows.sh"
source "$here/../support/brimwell-checks.sh"

desktop_test_begin "panel|xembed" "$0" "$@"

# ---- checks --------------------------------------------------------------------------------

# The centre of the tray icon, in $icon_x $icon_y, and the bottom of the tray in $tray_bottom.
find_icon() {
  local id x y w h
  if [ "$kind" = panel ]; then
    # The panel draws every StatusNotifierItem in its notification area's window, and ours is
    # the only one there.
    id="$(desktop_tray_window)"
  else
    # The tray may embed the icon again while it settles (a new icon, a tray laid out anew).
    desktop_wait 20 "the tray icon to settle" tray_icon_settled
    id="$(brimwell_tray_icon "$app")"
  fi
  read -r x y w h < <(desktop_geometry "$id")
  icon_x=$((x + w / 2))
  icon_y=$((y + h / 2))
  read -r _ y _ h < <(desktop_geometry "$(desktop_tray_window)")
  tray_bottom=$((y + h))
}

tray_icon_settled() {
  local id
  id="$(brimwell_tray_icon "$app")" && keeps_its_geometry "$id" &&
    [ "$(brimwell_tray_icon "$app")" = "$id" ]
}

# Whether the notification area has grown from nothing to the width of an icon and keeps its
# place: the panel lays it out in steps.
tray_holds_an_icon() {
  local tray w
  tray="$(desktop_tray_window)" && keeps_its_geometry "$tray" || return 1
  read -r _ _ w _ < <(desktop_geometry "$tray") && [ "$w" -ge 16 ]
}

# The free area of the screen the window manager keeps, below the panel: its top.
work_area_top() { xprop -root _NET_WORKAREA | awk -F', ' '{ print $2 }'; }

# Checks that the open popover hangs under the icon: its top below the panel, its middle at
# the icon unless a screen edge stops it, and all of it on the screen. Also that it is the
# small frameless window called Brimwell and that it has the keyboard.
check_popover_placement() {
  local x y w h width height centre
  read -r x y w h < <(desktop_geometry "$popover")
  read -r width height < <(desktop_screen_size)
  echo "   popover at ${x},${y} ${w}x${h}; icon centre ${icon_x},${icon_y}; tray bottom $tray_bottom"
  [ "$(xdotool getwindowname "$popover")" = Brimwell ] || fail "the popover is not called Brimwell"
  desktop_property "$popover" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0$' ||
    fail "the popover has a frame: $(desktop_property "$popover" _NET_FRAME_EXTENTS)"
  [ "$y" -ge "$tray_bottom" ] || fail "the popover's top ($y) is not below the tray ($tray_bottom)"
  [ "$y" -ge "$(work_area_top)" ] || fail "the popover's top ($y) covers the panel"
  [ "$y" -le $((tray_bottom + 10)) ] || fail "the popover's top ($y) is far below the tray"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
    fail "the popover leaves the screen"
  [ "$x" -le "$icon_x" ] && [ "$icon_x" -le $((x + w)) ] ||
    fail "the popover (x ${x}..$((x + w))) is not under the icon (x $icon_x)"
  centre=$((x + w / 2))
  if [ $((icon_x - w / 2)) -ge 0 ] && [ $((icon_x + (w + 1) / 2)) -le "$width" ]; then
    [ "$centre" -ge $((icon_x - 2)) ] && [ "$centre" -le $((icon_x + 2)) ] ||
      fail "the popover's middle ($centre) is not at the icon ($icon_x)"
  else
    [ "$x" -eq 0 ] || [ $((x + w)) -eq "$width" ] ||
      fail "the popover is neither centred under the icon nor against a screen edge"
  fi
  check_popover_hints
  desktop_wait 20 "the popover to take the keyboard" active_window_is "$popover"
}

# Clicks the dashboard's title bar where the popover does not cover it: the window manager's
# own part of the window, the same whatever the dashboard shows, away from the window menu
# button at its left end and the buttons at its right end.
click_title_bar_beside_popover() {
  local dashboard x y w top px pw point
  dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window"
  read -r x y w _ < <(desktop_geometry "$dashboard")
  top="$(desktop_property "$dashboard" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }')"
  read -r px _ pw _ < <(desktop_geometry "$popover")
  for point in $((x + 60)) $((x + w - 100)); do
    if [ "$point" -lt "$px" ] || [ "$point" -gt $((px + pw)) ]; then
      xdotool mousemove "$point" $((y - (top + 1) / 2)) click 1
      return
    fi
  done
  fail "the popover covers the dashboard's title bar"
}

# Points at the icon for a moment first, as a person does. A click within the double-click
# interval (400 ms) of the one before reaches an XEmbed icon only as the second half of a
# double click, which does not toggle the popover; so it keeps that far from the last click.
last_click_ms=0
click_icon() {
  xdotool mousemove "$icon_x" "$icon_y"
  sleep 0.2
  local wait_ms=$((last_click_ms + 600 - $(desktop_now_ms)))
  [ "$wait_ms" -le 0 ] || sleep "$(printf '0.%03d' "$wait_ms")"
  echo "   click on the icon at $EPOCHREALTIME"
  xdotool click "${1:-1}"
  last_click_ms="$(desktop_now_ms)"
}

# Method calls the panel made on the item, as the bus monitor logged them.
item_calls() { grep -c 'member=\(Activate\|SecondaryActivate\|ContextMenu\)' \
  "$BRIMWELL_DESKTOP_SESSION/logs/bus.log" || true; }

# The first click on a new icon. A panel that has only just drawn the item may not pass a click
# on yet (on a busy machine, xfce4-panel was seen to drop one); that is the panel's start, not
# the application, so when the panel sent nothing the click is made again, up to twice. A click
# the item received and that opened nothing fails at once.
first_click_on_icon() {
  local attempt calls
  for attempt in 1 2 3; do
    calls="$(item_calls)"
    click_icon
    if desktop_wait 10 "the popover to open (first click)" brimwell_window "$app" popover \
      >/dev/null; then
      wait_popover_open "first click on the icon"
      return
    fi
    [ "$kind" = panel ] && [ "$(item_calls)" = "$calls" ] ||
      fail "the first click on the icon did not open the popover"
    echo "   the panel passed no call on to the item; clicking again"
  done
  fail "the panel passed none of three clicks on to the item"
}

# Activates the dashboard window of $app and waits until it has the keyboard.
focus_dashboard() {
  dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window to focus"
  xdotool windowactivate "$dashboard" 2>/dev/null || true
  desktop_wait 20 "the dashboard to take the keyboard" active_window_is "$dashboard"
}

# Closes the dashboard with the given keys, checks that the process and its item stay, starts
# Brimwell a second time and checks that it brings the same window back and exits 0.
close_and_bring_back() {
  local keys="$1" before after
  focus_dashboard
  read -r before < <(desktop_geometry "$dashboard")
  xdotool key "$keys"
  desktop_wait 20 "the dashboard to close ($keys)" not desktop_is_mapped "$dashboard"
  sleep 1
  kill -0 "$app" 2>/dev/null || fail "the process ended when its window closed ($keys)"
  if [ "$kind" = panel ]; then
    brimwell_item "$app" >/dev/null || fail "the item left the watcher when the window closed"
  else
    brimwell_tray_icon "$app" >/dev/null || fail "the tray icon went when the window closed"
  fi
  second_start_brings_back
  read -r after < <(desktop_geometry "$dashboard")
  [ "$before" = "$after" ] || fail "the dashboard came back at $after, not at $before"
  echo "   back at $after"
}

# Appends a Codex limit record to the newest session log: a daily window (a kind the generated
# home never has, so no earlier notification can be of it) $1 percent used, resetting two
# hours from now.
append_limit_record() {
  local log now stamp
  log="$(find "$HOME/.codex/sessions" -name '*.jsonl' -printf '%T@ %p\n' | sort -n | tail -n 1 |
    cut -d' ' -f2-)"
  [ -n "$log" ] || fail "no Codex session log in the home"
  now="$(date -u +%s)"
  stamp="$(date -u -d "@$now" +%Y-%m-%dT%H:%M:%S.000Z)"
  printf '%s\n' "{\"timestamp\":\"$stamp\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":null,\"rate_limits\":{\"limit_id\":\"codex\",\"primary\":{\"used_percent\":$1,\"window_minutes\":1440,\"resets_at\":$((now + 7200))}}}}" \
    >>"$log"
}

notification_shown() { x_query xdotool search --onlyvisible --class '^xfce4-notifyd$' >/dev/null; }

# With the notification service started only now, the notifications decided so far went
# nowhere (and are not sent again); a record that crosses the threshold and a refresh (Ctrl+R)
# bring one notification, which the screenshot shows.
check_limit_notification() {
  desktop_start_notifyd
  desktop_spawn notify-bus dbus-monitor "interface='org.freedesktop.Notifications'"
  sleep 0.5
  append_limit_record 93
  focus_dashboard
  xdotool key ctrl+r
  desktop_wait 30 "the notification to show" notification_shown
  grep -q 'Codex: daily limit 7% left' "$BRIMWELL_DESKTOP_SESSION/logs/notify-bus.log" ||
    fail "no notification of the Codex window at 93%"
  grep -q 'Resets in 2h, at ' "$BRIMWELL_DESKTOP_SESSION/logs/notify-bus.log" ||
    grep -q 'Resets in 1h 59m, at ' "$BRIMWELL_DESKTOP_SESSION/logs/notify-bus.log" ||
    fail "the notification does not tell when the window resets"
  sleep 0.5
  desktop_screenshot "notification-$kind"
  [ "$(grep -c 'member=Notify' "$BRIMWELL_DESKTOP_SESSION/logs/notify-bus.log")" -eq 1 ] ||
    fail "more than one notification for one window crossing the threshold"
}

# Ctrl+E from the dashboard opens the save panel with the name field taking the keys; a name
# typed over the proposed one and Enter write the export under that name, ".csv" kept, into
# the folder the panel opened in (Documents, else the home).
# The window of the export's save panel, when one shows.
save_panel() {
  xdotool search --onlyvisible --name '^Export Usage by Day and Model$' 2>/dev/null | head -1 | grep .
}
# Ctrl+E, unless the panel shows already: export is offered only once the period has usage.
open_save_panel() {
  save_panel >/dev/null && return 0
  focus_dashboard
  xdotool key ctrl+e
  sleep 1
  save_panel >/dev/null
}
export_under_typed_name() {
  local panel folder="$HOME/Documents" file
  [ -d "$folder" ] || folder="$HOME"
  file="$folder/my usage #1.csv"
  rm -f "$file"
  # The generated home's logs end weeks ago: a response of today gives the period usage.
  append_response_now
  desktop_wait 30 "the save panel" open_save_panel
  panel="$(save_panel)"
  desktop_wait 20 "the save panel to take the keyboard" active_window_is "$panel"
  desktop_screenshot "save-panel-$kind"
  xdotool type --delay 40 'my usage #1'
  xdotool key Return
  desktop_wait 30 "the export under the typed name" test -s "$file"
  head -c 200 "$file" | grep -q 'Date,Provider,Model,' || fail "$file is not the export's CSV"
  echo "   wrote $(wc -l <"$file") lines to $file"
}

# Appends one response of 1,500 tokens, written now, to the newest Claude Code session of the
# home, as a running session does.
append_response_now() {
  local session stamp id
  session="$(find "$HOME/.claude/projects" -name '*.jsonl' -printf '%T@ %p\n' | sort -n |
    tail -n 1 | cut -d ' ' -f 2-)"
  stamp="$(date -u +%Y-%m-%dT%H:%M:%S.000Z)"
  id="e2e_$(desktop_now_us)"
  printf '%s\n' "{\"type\":\"assistant\",\"message\":{\"id\":\"msg_$id\",\"model\":\"claude-opus-4-7\",\"content\":[{\"type\":\"text\",\"text\":\"Done.\"}],\"usage\":{\"input_tokens\":1200,\"output_tokens\":300}},\"requestId\":\"req_$id\",\"timestamp\":\"$stamp\"}" \
    >>"$session"
}

# The count of the item's tooltip: its first line, "1,234 tokens today", as a number.
tooltip_tokens() {
  dbus-send --session --print-reply --dest="$(brimwell_item "$app")" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:ToolTip \
    2>/dev/null | grep -o '"[0-9,]* tokens today' | head -n 1 | tr -d '",' | cut -d ' ' -f 1
}
tooltip_shows() { [ "$(tooltip_tokens)" = "$1" ]; }

# Appends one response of 1,500 tokens, written now, to the newest Claude Code session of the
# home, as a running session does, and waits at most 2 s for the tooltip to count it.
check_appended_response_shows() {
  local before
  desktop_wait 60 "the first refresh to reach the tooltip" tooltip_tokens >/dev/null
  before="$(tooltip_tokens)"
  [ -n "$before" ] || fail "the tooltip has no count of today's tokens"
  append_response_now
  desktop_wait 2 "the tooltip to count the appended response ($before + 1500)" \
    tooltip_shows "$((before + 1500))" || fail "the tooltip still says $(tooltip_tokens) tokens"
  echo "   $before → $(tooltip_tokens) tokens today"
}

# Whether one of the panel's own menus is open: a popup-menu window of the panel's plugin
# (the notification area draws an item's menu with GTK).
panel_menu_open() {
  local id
  for id in $(x_query xdotool search --onlyvisible --class '^wrapper-2\.0$' || true); do
    desktop_property "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU &&
      return 0
  done
  return 1
}

# choose_from_menu <key>: opens the item's menu with a right click on the icon and chooses an
# entry from the keyboard, as a person can: Down selects the first entry ("Open Brimwell"), Up
# the last ("Quit Brimwell").
choose_from_menu() {
  click_icon 3
  desktop_wait 20 "the item's menu" panel_menu_open
  brimwell_popover_closed "$app" || fail "the right click opened the popover"
  xdotool key "$1"
  sleep 0.2
  xdotool key Return
  desktop_wait 20 "the menu to close" not panel_menu_open
}

# Starts Brimwell and waits until its item or icon is on the tray and its window shows; the
# process in $app, the icon's place in $icon_x $icon_y.
start_brimwell() {
  desktop_spawn brimwell "$brimwell"
  app="$desktop_pid"
  if [ "$kind" = panel ]; then
    desktop_wait 60 "Brimwell's item on the panel's watcher" brimwell_item "$app" >/dev/null
    echo "   registered as $(brimwell_item "$app")"
    desktop_wait 20 "the panel to show the icon" tray_holds_an_icon
  else
    desktop_bus_has_name org.kde.StatusNotifierWatcher && fail "a watcher is on the bus"
    desktop_wait 60 "Brimwell's icon in the tray" brimwell_tray_icon "$app" >/dev/null
  fi
  desktop_wait 60 "the dashboard window" brimwell_window "$app" dashboard >/dev/null
  find_icon
}

# Waits for the process to end and checks its status.
ends_with_0() {
  local status=0
  desktop_wait 30 "the process to end after $1" not kill -0 "$app" 2>/dev/null
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "Brimwell ended with status $status after $1"
}

# ---- the steps -----------------------------------------------------------------------------

starts_with_icon() {
  step "Brimwell starts, shows its window and puts its icon into the tray"
  desktop_screenshot "tray-$kind-empty"
  start_brimwell
}

icon_stands_out() {
  step "the icon stands out from the panel"
  # The tooltip of a pointer resting on the panel would cover it.
  xdotool mousemove $((desktop_width / 2)) $((desktop_height - 10))
  sleep 1
  desktop_screenshot "tray-$kind"
  check_icon_contrast "tray-$kind-empty" "tray-$kind" 0 "$tray_bottom" 64
  find_icon
}

first_click_opens_popover() {
  step "a click on the icon opens the popover under it"
  first_click_on_icon
  check_popover_placement
  desktop_screenshot "popover-$kind"
}

second_click_closes_popover() {
  step "a second click on the icon closes it, for good"
  click_icon
  wait_popover_closed "second click on the icon"
  stays_closed "the second click"
}

new_tray_gets_icon() {
  [ "$kind" = xembed ] || return 0
  step "a tray started anew (as one started after the application) gets the icon too"
  kill "$desktop_tray_pid"
  desktop_wait 20 "the tray to go" not brimwell_tray_icon "$app"
  desktop_start_trayer
  desktop_wait 60 "Brimwell's icon in the new tray" brimwell_tray_icon "$app" >/dev/null
  find_icon
  click_icon
  wait_popover_open "click on the icon in the new tray"
  check_popover_placement
  click_icon
  wait_popover_closed "second click on the icon in the new tray"
}

escape_closes_popover() {
  step "Escape closes it"
  click_icon
  wait_popover_open "click on the icon"
  check_popover_placement
  xdotool key Escape
  wait_popover_closed "Escape"
}

click_elsewhere_closes_popover() {
  step "a click elsewhere (the dashboard's title bar) closes it"
  click_icon
  wait_popover_open "click on the icon"
  click_title_bar_beside_popover
  wait_popover_closed "click elsewhere"
  # A click on the icon within a moment of a focus loss that closed the popover is taken for
  # the click that caused it (the two look alike to the application), so pause as a person
  # moving to the panel would; then the next click is an ordinary one.
  sleep 0.5
  click_icon
  wait_popover_open "click on the icon after closing by a click elsewhere"
  click_icon
  wait_popover_closed "second click on the icon"
  stays_closed "the second click"
}

keyboard_toggles_popover() {
  step "Ctrl+1 from the dashboard opens it under the icon; Ctrl+1 again closes it"
  focus_dashboard
  xdotool key ctrl+1
  wait_popover_open "Ctrl+1"
  check_popover_placement
  xdotool key ctrl+1
  wait_popover_closed "the second Ctrl+1"
  stays_closed "the second Ctrl+1"
}

export_saves_under_typed_name() {
  step "Ctrl+E saves the export under a name typed in the save panel"
  export_under_typed_name
}

appended_response_shows() {
  [ "$kind" = panel ] || return 0
  step "a response appended to a session shows in the item's tooltip within 2 s"
  check_appended_response_shows
}

limit_notification_shows() {
  [ "$kind" = panel ] || return 0
  step "a window over the warning threshold shows a desktop notification"
  check_limit_notification
}

closed_window_comes_back() {
  step "closing the window (Ctrl+W) keeps the process and its item; a second start brings it back"
  close_and_bring_back ctrl+w
  step "closing the window from the window manager (Alt+F4) does the same"
  close_and_bring_back alt+F4
}

ctrl_q_quits() {
  step "Ctrl+Q ends the process, with status 0"
  focus_dashboard
  xdotool key ctrl+q
  ends_with_0 Ctrl+Q
}

menu_opens_and_quits() {
  [ "$kind" = panel ] || return 0
  step "the item's menu: \"Open Brimwell\" brings the closed window back"
  start_brimwell
  focus_dashboard
  xdotool key ctrl+w
  desktop_wait 20 "the dashboard to close" not desktop_is_mapped "$dashboard"
  choose_from_menu Down
  desktop_wait 20 "the dashboard after \"Open Brimwell\"" brimwell_window "$app" dashboard \
    >/dev/null
  step "the item's menu: \"Quit Brimwell\" ends the process, with status 0"
  choose_from_menu Up
  ends_with_0 '"Quit Brimwell"'
}

steps=(
  starts_with_icon
  icon_stands_out
  first_click_opens_popover
  second_click_closes_popover
  new_tray_gets_icon
  escape_closes_popover
  click_elsewhere_closes_popover
  keyboard_toggles_popover
  export_saves_under_typed_name
  closed_window_comes_back
  appended_response_shows
  limit_notification_shows
  ctrl_q_quits
  menu_opens_and_quits
)

# A command that fails outside a check ends the test too; say which.
set -E
trap 'echo "failed: line $LINENO: $BASH_COMMAND" >&2' ERR

desktop_start "$kind"
echo "desktop $DISPLAY, folder $BRIMWELL_DESKTOP_SESSION"

# For the logs of a failure: what the panel asked of the item (did a click reach the bus?),
# and which window the window manager gave the keyboard to, and when.
desktop_spawn bus dbus-monitor "interface='org.kde.StatusNotifierItem'" \
  "interface='com.canonical.dbusmenu'"
desktop_spawn focus bash -c 'xprop -root -spy _NET_ACTIVE_WINDOW | while read -r line; do
  echo "$EPOCHREALTIME $line"; done'

for each_step in "${steps[@]}"; do
  "$each_step"
done

echo "PASS ($kind)"
