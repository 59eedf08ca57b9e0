#!/usr/bin/env bash
# The real application on the two Wayland desktops people use most, each headless with its
# real panel (tests/support/wayland-session.sh), Brimwell on XWayland as it chooses there, and
# input the way a person gives it. Run by CTest (tests desktop_e2e_gnome and desktop_e2e_sway):
#
#   tests/e2e/wayland_desktop_test.sh gnome|sway <brimwell> <folder> [generate_home]
#
# gnome: GNOME Shell with the AppIndicator extension; sway: sway with waybar's tray.
# On both: the item registers with the panel's watcher and its icon stands out from the panel
# (measured in a screenshot, at least 3:1); a click on the icon (on GNOME a double click, see
# toggle_click) opens the popover under it, clicks in a row close and open it again, Escape and
# a click elsewhere close it; a right
# click shows the item's menu, whose "Open Brimwell" brings the closed window back; a second
# start brings the window back and exits 0; Ctrl+Q ends the process with 0.
#
# Everything it and the application write stays in <folder>, which it empties first; the
# screenshots land there too. Exits 77 (skipped) when a program it needs is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/desktop-session.sh"
source "$here/../support/brimwell-windows.sh"
source "$here/../support/brimwell-checks.sh"

desktop_test_begin "gnome|sway" "$0" "$@"

set -E
trap 'echo "failed: line $LINENO: $BASH_COMMAND" >&2' ERR

# The size the panel draws item icons at, and the columns of the panel the item can be in: on
# GNOME the right half of the top bar, away from the clock in its middle.
case "$kind" in
  gnome) icon_size=16 icon_columns=(800 "$desktop_width") ;;
  sway) icon_size=18 icon_columns=(0 "$desktop_width") ;;
esac

# Clicks on the icon keep this far apart, so that no two make a double click (GNOME's extension
# opens on a double click, and counts clicks within 400 ms as one).
last_click_ms=0
click_icon() {
  local wait_ms=$((last_click_ms + 800 - $(desktop_now_ms)))
  [ "$wait_ms" -le 0 ] || sleep "$(printf '0.%03d' "$wait_ms")"
  if [ "${1:-1}" = double ]; then
    desktop_click "$icon_x" "$icon_y" 1
    desktop_input button 1 1
    desktop_input button 1 0
  else
    desktop_click "$icon_x" "$icon_y" "${1:-1}"
  fi
  last_click_ms="$(desktop_now_ms)"
}

# The click that toggles the popover. GNOME's AppIndicator extension (46) shows an item's menu
# on a single left click and calls Activate only on a double click (or, on a middle click,
# XAyatanaSecondaryActivate, which carries no position): nothing an item exports changes
# that, so on GNOME the popover is a double click away. Every other host activates on a single
# click.
toggle_click=1
[ "$kind" != gnome ] || toggle_click=double

# The open popover hangs under the icon: its top just below the panel, the point clicked
# within its width, all of it on the screen; and it has the keyboard.
check_popover_placement() {
  local x y w h
  read -r x y w h < <(desktop_geometry "$popover")
  echo "   popover at ${x},${y} ${w}x${h}; clicked at ${icon_x},${icon_y}; panel bottom $panel_bottom"
  [ "$y" -ge "$panel_bottom" ] || fail "the popover's top ($y) covers the panel ($panel_bottom)"
  [ "$y" -le $((panel_bottom + 40)) ] ||
    fail "the popover's top ($y) is more than 40 px below the panel ($panel_bottom)"
  [ "$x" -le "$icon_x" ] && [ "$icon_x" -le $((x + w)) ] ||
    fail "the popover (x ${x}..$((x + w))) is not under the click (x $icon_x)"
  [ "$x" -ge 0 ] && [ $((x + w)) -le "$desktop_width" ] && [ $((y + h)) -le "$desktop_height" ] ||
    fail "the popover leaves the screen"
  check_popover_hints
  desktop_wait 20 "the popover to take the keyboard" active_window_is "$popover" || {
    describe_focus
    fail "the popover ($popover) does not have the keyboard"
  }
}

# Who has the keyboard, as X and the compositor see it: printed when the popover lacks it.
describe_focus() {
  local focus
  focus="$(xdotool getwindowfocus 2>/dev/null || true)"
  echo "   X input focus: $focus ($(xdotool getwindowname "$focus" 2>/dev/null || true))" >&2
  echo "   X active window: $(xdotool getactivewindow 2>/dev/null || echo none)" >&2
  [ "$kind" = sway ] || return 0
  swaymsg -t get_seats -r >"$BRIMWELL_DESKTOP_SESSION/focus-seats.json" || true
  swaymsg -t get_tree -r >"$BRIMWELL_DESKTOP_SESSION/focus-tree.json" || true
  /usr/bin/python3 - "$BRIMWELL_DESKTOP_SESSION/focus-tree.json" <<'PY' >&2 || true
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(open(sys.argv[1]))):
    if node.get("focused"):
        print(f"   sway's focused node: {node.get('type')} {node.get('name')!r} "
              f"window {node.get('window')} pid {node.get('pid')}")
PY
}

# Method calls the panel made on the item's menu, as the bus monitor logged them.
menu_calls() { grep -c 'interface=com.canonical.dbusmenu' "$BRIMWELL_DESKTOP_SESSION/logs/bus.log" || true; }

# Whether screenshot $1 differs from $2 under the panel, next to the icon: a menu is drawn there.
menu_drawn() {
  desktop_screenshot "$2"
  /usr/bin/python3 - "$BRIMWELL_DESKTOP_SESSION/$1.png" "$BRIMWELL_DESKTOP_SESSION/$2.png" \
    "$icon_x" "$panel_bottom" <<'PY'
import sys
from PIL import Image, ImageChops
before, after = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
x, top = int(sys.argv[3]), int(sys.argv[4])
box = (max(0, x - 150), top + 2, min(after.width, x + 150), top + 60)
sys.exit(0 if ImageChops.difference(before.crop(box), after.crop(box)).getbbox() else 1)
PY
}

focus_dashboard() {
  dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window to focus"
  xdotool windowactivate "$dashboard" 2>/dev/null || true
  desktop_wait 20 "the dashboard to take the keyboard" active_window_is "$dashboard"
}

close_dashboard() {
  focus_dashboard
  desktop_key ctrl+w
  desktop_wait 20 "the dashboard to close" not desktop_is_mapped "$dashboard"
  kill -0 "$app" 2>/dev/null || fail "the process ended when its window closed"
}

# ---- the session ---------------------------------------------------------------------------

desktop_start "$kind"
# Brimwell chooses its platform itself here, as in a user's session.
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland
case "$kind" in
  gnome) export XDG_CURRENT_DESKTOP=GNOME ;;
  sway) export XDG_CURRENT_DESKTOP=sway ;;
esac
echo "desktop $kind: Wayland $WAYLAND_DISPLAY, Xwayland $DISPLAY, folder $BRIMWELL_DESKTOP_SESSION"
desktop_spawn bus dbus-monitor "interface='org.kde.StatusNotifierItem'" \
  "interface='org.kde.StatusNotifierWatcher'" "interface='com.canonical.dbusmenu'"
panel_bottom="$(desktop_panel_bottom)"
[[ "$panel_bottom" =~ ^[1-9][0-9]*$ ]] || fail "no panel along the top of the screen: '$panel_bottom'"
echo "   the panel ends at y $panel_bottom"
sleep 1
desktop_screenshot "panel-$kind-empty"

step "Brimwell starts, shows its window and its item registers with the panel"
desktop_spawn brimwell "$brimwell"
app="$desktop_pid"
desktop_wait 60 "Brimwell's item on the panel's watcher" brimwell_item "$app" >/dev/null
echo "   registered as $(brimwell_item "$app")"
desktop_wait 60 "the dashboard window" brimwell_window "$app" dashboard >/dev/null

step "the icon stands out from the panel"
sleep 2
desktop_screenshot "panel-$kind"
check_icon_contrast "panel-$kind-empty" "panel-$kind" 0 "$panel_bottom" "$icon_size" \
  "${icon_columns[@]}"

step "clicks on the icon open the popover under it, close it and open it again ($toggle_click)"
click_icon "$toggle_click"
wait_popover_open "first click on the icon"
check_popover_placement
desktop_screenshot "popover-$kind"
click_icon "$toggle_click"
wait_popover_closed "second click on the icon"
stays_closed "the second click"
click_icon "$toggle_click"
wait_popover_open "third click on the icon"
check_popover_placement

step "Escape closes it"
desktop_key Escape
wait_popover_closed "Escape"

step "a click elsewhere (inside the dashboard, near its lower left corner) closes it"
# A window, as on the Xfce desktops: GNOME's empty background takes the focus from no window.
dashboard="$(brimwell_window "$app" dashboard)" || fail "no dashboard window to click"
read -r dx dy _ dh < <(desktop_geometry "$dashboard")
click_icon "$toggle_click"
wait_popover_open "click on the icon"
desktop_click $((dx + 40)) $((dy + dh - 40))
wait_popover_closed "click elsewhere"
sleep 0.5
click_icon "$toggle_click"
wait_popover_open "click on the icon after a click elsewhere"
click_icon "$toggle_click"
wait_popover_closed "second click on the icon"
stays_closed "the second click"

step "a right click shows the item's menu; its \"Open Brimwell\" brings the closed window back"
close_dashboard
calls="$(menu_calls)"
desktop_screenshot "menu-$kind-before"
click_icon 3
desktop_wait 20 "the menu to be drawn" menu_drawn "menu-$kind-before" "menu-$kind"
[ "$(menu_calls)" -gt "$calls" ] || fail "the panel asked nothing of the item's menu"
brimwell_popover_closed "$app" || fail "the right click opened the popover"
if [ "$kind" = sway ]; then
  # waybar's bar takes no keyboard, nor do its menus: the first entry is clicked, where GTK
  # puts it, just below and right of the point the menu was asked for.
  desktop_click $((icon_x + 40)) $((icon_y + 15))
else
  desktop_key Down
  desktop_key Return
fi
desktop_wait 20 "the dashboard after \"Open Brimwell\"" brimwell_window "$app" dashboard >/dev/null

step "a second start brings the closed window back and exits 0"
close_dashboard
second_start_brings_back
desktop_wait 20 "the dashboard to take the keyboard" active_window_is "$dashboard"

step "Ctrl+Q ends the process, with status 0"
focus_dashboard
desktop_key ctrl+q
desktop_wait 30 "the process to end after Ctrl+Q" not kill -0 "$app" 2>/dev/null
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "Brimwell ended with status $status after Ctrl+Q"

echo "PASS ($kind)"
