# Sourced by the desktop end-to-end tests (tests/e2e/) and the shell timings
# (bench/time_shell.sh): a desktop of our own in which the real application meets a real
# panel. Of four kinds:
#   panel   Xvfb on a display number it picks itself, openbox, and xfce4-panel, whose
#           notification area is a StatusNotifierItem watcher and host, and an XEmbed tray;
#   xembed  the same with trayer, an XEmbed tray and nothing else, instead of the panel;
#   gnome   GNOME Shell headless with the AppIndicator extension (wayland-session.sh);
#   sway    sway headless with waybar's tray (wayland-session.sh).
# One folder holds everything the session writes: the home with HOME and every XDG folder in
# it, the private session bus's socket, temporary files, each program's log and the
# screenshots.
#
#   source tests/support/desktop-session.sh
#   desktop_missing_tools panel          # the programs that session needs and lacks, if any
#   if ! desktop_inside; then            # first run: prepare the folder, then
#     desktop_enter <folder> "$0" "$@"   # re-run this script on a private bus
#   fi
#   desktop_start panel                  # on the bus: display, window manager and tray
#   desktop_spawn <name> <command...>    # a program of the session; its pid in $desktop_pid
#   desktop_click <x> <y> [button]       # input the way a person gives it, on any kind
#   desktop_key <key>                    # (an X keysym name: Escape, ctrl+w)
#   desktop_screenshot <name>            # the screen into <folder>/<name>.png
#   desktop_stop                         # ends every program started (also runs on exit)
#
# Nothing here reaches the machine's own display, session bus or system bus.

# shellcheck source=scripts/sandbox-env.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/sandbox-env.sh"
# shellcheck source=tests/support/x-query.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/x-query.sh"
# shellcheck source=tests/support/wayland-session.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wayland-session.sh"

desktop_support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
desktop_width=1280
desktop_height=800
desktop_pids=()

# The programs a session of that kind needs, with the Debian package of each.
desktop_tools() {
  echo "Xvfb:xvfb openbox:openbox xdotool:xdotool xwininfo:x11-utils xprop:x11-utils"
  echo "import:imagemagick dbus-run-session:dbus-daemon dbus-send:dbus-bin"
  case "$1" in
    panel) echo "xfce4-panel:xfce4-panel" ;;
    xembed) echo "trayer:trayer" ;;
  esac
}

# Prints "program (package)" for every program missing for a session of kind $1.
desktop_missing_tools() {
  local entry
  for entry in $(desktop_tools "$1"); do
    command -v "${entry%%:*}" >/dev/null 2>&1 || echo "${entry%%:*} (${entry#*:})"
  done
  if [ "$1" = panel ] && [ -z "$(desktop_xfconfd)" ]; then echo "xfconfd (xfconf)"; fi
  # The screenshots are measured with Debian's Python and its picture library.
  /usr/bin/python3 -c 'import PIL' 2>/dev/null || echo "PIL for /usr/bin/python3 (python3-pil)"
  if [ "$1" = panel ] && [ -z "$(desktop_notifyd)" ]; then echo "xfce4-notifyd (xfce4-notifyd)"; fi
  case "$1" in gnome | sway) desktop_wayland_missing "$1" ;; esac
}

# Xfce's notification service, which shows the desktop notifications; like xfconfd it is
# started by hand, as the private bus activates nothing.
desktop_notifyd() {
  local candidate
  for candidate in /usr/lib/*/xfce4/notifyd/xfce4-notifyd /usr/lib/xfce4/notifyd/xfce4-notifyd; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
}

# Starts the notification service and waits until it owns its name on the bus.
desktop_start_notifyd() {
  desktop_spawn notifyd "$(desktop_notifyd)"
  desktop_wait 30 "the notification service on the bus" \
    desktop_bus_has_name org.freedesktop.Notifications
}

# xfconfd, which the panel reads its configuration from; bus activation would start it, but
# the private bus starts nothing.
desktop_xfconfd() {
  local candidate
  for candidate in /usr/lib/*/xfce4/xfconf/xfconfd /usr/lib/xfce4/xfconf/xfconfd; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
}

# Whether this script already runs on the session's private bus.
desktop_inside() { [ -n "${BRIMWELL_DESKTOP_SESSION:-}" ]; }

# desktop_enter <folder> <script> [args...]: points HOME, the XDG folders and TMPDIR into
# <folder>, clears whatever would lead to the caller's own desktop, and runs the script again
# on a private session bus whose socket lies in <folder>. Does not return. With
# desktop_kind=gnome or sway set first, it runs the script as described in wayland-session.sh
# (a /tmp of its own, an unprivileged user).
desktop_enter() {
  local folder
  folder="$(cd "$1" && pwd)"
  shift
  brimwell_sandbox "$folder/home"
  mkdir -p "$folder/tmp" "$folder/logs"
  export TMPDIR="$folder/tmp"
  # No system bus (GNOME gets a stand-in of its own here): the application listens there for
  # sleep and time zone changes only.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/system-bus"
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
  unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_DESKTOP DESKTOP_SESSION
  unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR GTK_MODULES
  export QT_QPA_PLATFORM=xcb
  # GTK's accessibility bridge, dconf and GVfs would each look for services of their own.
  export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GIO_USE_VFS=local
  export BRIMWELL_DESKTOP_SESSION="$folder"
  export BRIMWELL_TEST_BUS_DIR="$folder/bus"
  case "${desktop_kind:-}" in
    gnome | sway) desktop_wayland_enter "$folder" "$desktop_support/run-on-test-bus.sh" "$@" ;;
  esac
  exec "$desktop_support/run-on-test-bus.sh" "$@"
}

# desktop_spawn <name> <command...>: starts a program of the session in the background, its
# output in logs/<name>.log; its pid in $desktop_pid. desktop_stop ends it.
desktop_spawn() {
  local name="$1"
  shift
  "$@" >>"$BRIMWELL_DESKTOP_SESSION/logs/$name.log" 2>&1 &
  desktop_pid=$!
  desktop_pids+=("$desktop_pid")
}

# Ends every program the session started, newest first, the X server last; those that do not
# end within two seconds are killed. Safe to call more than once.
desktop_stop() {
  local i pid
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid="${desktop_pids[i]}"
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 40); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  desktop_pids=()
}

# The EXIT trap: on failure the caller's desktop_on_failure first (a screenshot, logs), while
# everything still runs; then desktop_stop. The script's exit status stays.
desktop_exit() {
  local status=$?
  if [ "$status" -ne 0 ] && declare -F desktop_on_failure >/dev/null; then
    desktop_on_failure || true
  fi
  desktop_stop
}

# desktop_wait <seconds> <what> <command...>: runs the command every 20 ms until it succeeds;
# after <seconds> says what did not happen and fails.
desktop_wait() {
  local seconds="$1" what="$2"
  shift 2
  local deadline
  deadline="$(desktop_now_ms)"
  deadline=$((deadline + seconds * 1000))
  until "$@"; do
    if [ "$(desktop_now_ms)" -gt "$deadline" ]; then
      echo "timed out after ${seconds} s waiting for $what" >&2
      return 1
    fi
    sleep 0.02
  done
}

# Milliseconds of the wall clock, and microseconds.
desktop_now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
desktop_now_us() { echo "${EPOCHREALTIME/./}"; }

desktop_bus_has_name() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

# The items registered with the panel's watcher, one a line: "service/path" (Xfce, waybar),
# "service@path" or the bare service (GNOME's extension).
desktop_registered_items() {
  dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems 2>/dev/null |
    tr -s ' \t' '\n\n' | grep -E '^(:[0-9]|[A-Za-z0-9_-]+\.)' || true
}

# "x y width height" of a window, in root coordinates; fails when it does not exist. (Without
# an id xwininfo would wait for a click on a window; so would the other look-ups below.)
desktop_geometry() {
  [ -n "$1" ] || return 1
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^  Width:/ { w = $2 } /^  Height:/ { h = $2 }
    END { if (w == "") exit 1; print x, y, w, h }'
}

# desktop_property <id> <name>: xprop's line for one property of a window.
desktop_property() {
  [ -n "$1" ] || return 1
  xprop -id "$1" "$2" 2>/dev/null
}

desktop_is_mapped() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

desktop_display_open() { xprop -root _NET_SUPPORTED >/dev/null 2>&1; }

# Openbox announces itself (_NET_SUPPORTING_WM_CHECK) before it has taken over the windows
# already there, and a window mapped in between is never managed; the client list comes last.
desktop_window_manager_running() {
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST('
}

# desktop_start panel|xembed|gnome|sway: the display, the window manager and the tray, each
# waited for.
desktop_start() {
  desktop_kind="$1"
  trap desktop_exit EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  case "$desktop_kind" in
    panel | xembed)
      desktop_start_x
      if [ "$desktop_kind" = panel ]; then desktop_start_panel; else desktop_start_trayer; fi
      ;;
    gnome | sway) desktop_start_wayland "$desktop_kind" ;;
    *)
      echo "unknown kind of session: $desktop_kind" >&2
      return 2
      ;;
  esac
}

# Xvfb and openbox.
desktop_start_x() {
  local display_file="$BRIMWELL_DESKTOP_SESSION/tmp/display"
  # -displayfd: the server takes the first free display number itself. Only the abstract
  # socket is listened on, so nothing is written under /tmp, and no lock file either.
  rm -f "$display_file"
  desktop_spawn xvfb Xvfb -displayfd 3 -nolock -nolisten tcp -nolisten unix -noreset \
    -screen 0 "${desktop_width}x${desktop_height}x24" 3>"$display_file"
  desktop_wait 20 "Xvfb to choose a display" test -s "$display_file"
  export DISPLAY=":$(head -n 1 "$display_file")"
  desktop_wait 20 "the X server on $DISPLAY" desktop_display_open
  desktop_spawn openbox openbox --sm-disable
  desktop_wait 20 "openbox" desktop_window_manager_running
}

# desktop_click <x> <y> [button]: moves the pointer there, rests a moment as a person does, and
# clicks (button 1 unless given: 2 middle, 3 right).
desktop_click() {
  case "$desktop_kind" in
    panel | xembed)
      xdotool mousemove "$1" "$2"
      sleep 0.2
      xdotool click "${3:-1}"
      ;;
    *) desktop_wayland_click "$@" ;;
  esac
}

# desktop_key <key>: a key, or keys joined by +, by their X keysym names (Escape, ctrl+w), to
# the window that has the keyboard.
desktop_key() {
  case "$desktop_kind" in
    panel | xembed) xdotool key "$1" ;;
    *) desktop_wayland_key "$1" ;;
  esac
}

# The panel's configuration, as xfconf reads it: one panel along the top of the screen with
# the notification area in its middle between two expanding gaps, so that a popover centred
# under the icon can be told from one pushed against an edge. With the configuration there,
# the panel never asks how to set itself up.
desktop_panel_configuration() {
  cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray"/>
    <property name="plugin-3" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
  </property>
</channel>
XML
}

desktop_start_panel() {
  local channels="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
  mkdir -p "$channels"
  desktop_panel_configuration >"$channels/xfce4-panel.xml"
  desktop_spawn xfconfd "$(desktop_xfconfd)"
  desktop_wait 20 "xfconfd on the bus" desktop_bus_has_name org.xfce.Xfconf
  desktop_spawn panel xfce4-panel --disable-wm-check
  desktop_wait 30 "the panel's StatusNotifierWatcher" \
    desktop_bus_has_name org.kde.StatusNotifierWatcher
  desktop_wait 30 "the panel's notification area" desktop_tray_window >/dev/null
}

# trayer along the top right of the screen; its pid in $desktop_tray_pid. It maps its window
# before it takes the tray selection, so a program started right after may find no tray yet.
desktop_start_trayer() {
  desktop_spawn trayer trayer --edge top --align right --widthtype request --height 24 \
    --SetDockType true --SetPartialStrut true
  desktop_tray_pid="$desktop_pid"
  desktop_wait 30 "trayer's window" desktop_tray_window >/dev/null
}

# The window of the notification area: the panel's systray plugin (which draws every
# StatusNotifierItem in it), or trayer's window. Fails while it is not mapped.
desktop_tray_window() {
  local id
  for id in $(x_query xdotool search --onlyvisible --class '^(wrapper-2\.0|trayer)$' ||
    true); do
    # The panel's other plugins run in the panel itself; the plugin wrapper's only visible
    # window besides the notification area's are the tooltips and menus it pops up, which the
    # window manager does not manage.
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: no' || continue
    echo "$id"
    return 0
  done
  return 1
}

# The screen as "width height".
desktop_screen_size() { echo "$desktop_width $desktop_height"; }

# desktop_screenshot <name>: the whole screen into <folder>/<name>.png.
desktop_screenshot() {
  case "$desktop_kind" in
    panel | xembed) import -window root "$BRIMWELL_DESKTOP_SESSION/$1.png" ;;
    *) desktop_wayland_screenshot "$BRIMWELL_DESKTOP_SESSION/$1.png" ;;
  esac
}
