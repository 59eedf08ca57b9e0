# Sourced by desktop-session.sh: the two Wayland desktops, each a real compositor with a real
# panel running headless, Brimwell on its XWayland as it chooses there.
#
#   gnome  GNOME Shell (--headless, one virtual monitor) with the AppIndicator extension, whose
#          StatusNotifierWatcher and host draw the item in the top bar. GNOME wants a system
#          bus: it gets a stand-in of its own. Settings through GSettings' keyfile backend
#          (dconf would be a bus-activated service, and the private bus starts none). Input
#          through mutter's remote desktop API (gnome-input.js), screenshots with
#          gnome-screenshot.
#   sway   sway (wlroots' headless backend, pixman renderer) with waybar's tray module as
#          watcher and host. Input through wayvnc on a local socket (vnc-input.py), screenshots with
#          grim.
#
# Both start Xwayland, which insists on /tmp/.X11-unix, and sway refuses to run as root. Run
# as root (as CI is), the session therefore gets a /tmp of its own (the folder's tmp, mounted
# over /tmp in a private mount namespace) and runs as the unprivileged user nobody, with the
# folder handed to that user. GNOME runs the same way, so that it shows no warning about a
# privileged session across the top bar. Run as any other user, both use the machine's /tmp.

desktop_unprivileged_uid=65534

# desktop_wayland_tools <kind>: the programs, as desktop_tools gives them.
desktop_wayland_tools() {
  echo "Xwayland:xwayland"
  case "$1" in
    gnome)
      echo "gnome-shell:gnome-shell gnome-screenshot:gnome-screenshot gjs:gjs"
      echo "gsettings:libglib2.0-bin"
      ;;
    sway) echo "sway:sway swaymsg:sway waybar:waybar grim:grim wayvnc:wayvnc" ;;
  esac
}

# The extension and the picture library, which are no programs.
desktop_wayland_missing() {
  if [ "$1" = gnome ] &&
    [ ! -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]; then
    echo "the AppIndicator extension (gnome-shell-extension-appindicator)"
  fi
  if [ "$(id -u)" -eq 0 ]; then
    command -v unshare >/dev/null 2>&1 || echo "unshare (util-linux)"
    command -v setpriv >/dev/null 2>&1 || echo "setpriv (util-linux)"
  fi
}

# desktop_wayland_enter <folder> <command...>: as root, runs the command with the folder's tmp
# as /tmp and as the unprivileged user; does not return then. Otherwise returns at once.
desktop_wayland_enter() {
  local folder="$1"
  shift
  [ "$(id -u)" -eq 0 ] || return 0
  # Xwayland's socket folder belongs to the owner of /tmp, as on any machine.
  mkdir -p "$folder/tmp/.X11-unix"
  chmod 1777 "$folder/tmp" "$folder/tmp/.X11-unix"
  chown -R "$desktop_unprivileged_uid:$desktop_unprivileged_uid" "$folder"
  # A checkout or build under /tmp (CI clones there) must stay visible under the new /tmp:
  # the machine's /tmp is held at a folder of its own first, and the top folders under it that
  # hold this test (its folder, its scripts, the working folder) are bound back in place.
  local held=/run/brimwell-e2e-tmp keep=() path top
  for path in "$folder" "$PWD" "$(realpath "$1")"; do
    case "$path" in /tmp/?*)
      top="${path#/tmp/}"
      keep+=("${top%%/*}")
      ;;
    esac
  done
  # shellcheck disable=SC2016
  exec unshare --mount --propagation private -- bash -c '
    held="$1" private="$2" uid="$3"
    shift 3
    mkdir -p "$held" && mount --bind /tmp "$held" || exit 1
    mount --bind "$held${private#/tmp}" /tmp 2>/dev/null || mount --bind "$private" /tmp || exit 1
    while [ "$1" != -- ]; do
      mkdir -p "/tmp/$1" && mount --bind "$held/$1" "/tmp/$1" || exit 1
      shift
    done
    shift
    exec setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"' \
    - "$held" "$folder/tmp" "$desktop_unprivileged_uid" "${keep[@]}" -- "$@"
}

desktop_start_wayland() {
  case "$1" in
    gnome) desktop_start_gnome ;;
    sway) desktop_start_sway ;;
  esac
  desktop_wait 30 "Xwayland's display" desktop_find_xwayland "$desktop_compositor_pid"
  desktop_wait 30 "Xwayland on $DISPLAY" desktop_display_open
}

# desktop_find_xwayland <pid>: sets DISPLAY to the X display the compositor <pid> opened, found
# by the lock file it writes with its own process id; and XAUTHORITY to the key mutter gives
# its clients (wlroots' Xwayland asks for none).
desktop_find_xwayland() {
  local lock number key
  for key in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
    [ -f "$key" ] && export XAUTHORITY="$key"
  done
  for lock in /tmp/.X*-lock; do
    [ "$(tr -dc 0-9 <"$lock" 2>/dev/null)" = "$1" ] || continue
    number="${lock#/tmp/.X}"
    export DISPLAY=":${number%-lock}"
    return 0
  done
  return 1
}

# The Wayland socket the compositor opened in the runtime folder.
desktop_find_wayland_socket() {
  local socket
  for socket in "$XDG_RUNTIME_DIR"/wayland-[0-9]; do
    [ -S "$socket" ] || continue
    export WAYLAND_DISPLAY="${socket##*/}"
    return 0
  done
  return 1
}

desktop_system_bus_up() {
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId >/dev/null 2>&1
}

# ---- GNOME Shell ---------------------------------------------------------------------------

desktop_start_gnome() {
  # The stand-in system bus: a bus like the session's, which starts no service either.
  desktop_spawn system-bus dbus-daemon --nofork --config-file="$desktop_support/test-session-bus.conf" \
    --address="$DBUS_SYSTEM_BUS_ADDRESS"
  desktop_wait 20 "the stand-in system bus" desktop_system_bus_up
  export GSETTINGS_BACKEND=keyfile
  gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
  gsettings set org.gnome.shell disable-user-extensions false
  # The input driver moves the pointer through the top left corner.
  gsettings set org.gnome.desktop.interface enable-hot-corners false
  desktop_spawn shell gnome-shell --headless --virtual-monitor "${desktop_width}x${desktop_height}"
  desktop_compositor_pid="$desktop_pid"
  desktop_wait 60 "GNOME Shell's Wayland socket" desktop_find_wayland_socket
  desktop_wait 60 "mutter's remote desktop service" \
    desktop_bus_has_name org.gnome.Mutter.RemoteDesktop
  desktop_wait 60 "the AppIndicator extension's watcher" \
    desktop_bus_has_name org.kde.StatusNotifierWatcher
  desktop_start_input gjs "$desktop_support/gnome-input.js"
  # The shell starts in the overview; Escape leaves it for the desktop.
  desktop_wait 20 "the overview to open at start" desktop_gnome_overview true
  desktop_key Escape
  desktop_wait 20 "the overview to close" desktop_gnome_overview false
}

# desktop_gnome_overview true|false: whether the overview is that.
desktop_gnome_overview() {
  dbus-send --session --print-reply=literal --dest=org.gnome.Shell /org/gnome/Shell \
    org.freedesktop.DBus.Properties.Get string:org.gnome.Shell string:OverviewActive \
    2>/dev/null | grep -q "boolean $1"
}

# desktop_start_input <command...>: starts the input driver (gnome-input.js, vnc-input.py),
# which reads commands and answers each.
desktop_start_input() {
  coproc desktop_input_driver { exec "$@" 2>>"$BRIMWELL_DESKTOP_SESSION/logs/input.log"; }
  desktop_pids+=("$desktop_input_driver_PID")
}

# One command to the input driver, and its answer.
desktop_input() {
  local reply=""
  echo "$*" >&"${desktop_input_driver[1]}"
  read -r reply <&"${desktop_input_driver[0]}" || true
  [ "$reply" = ok ] || { echo "input driver: '$reply' to $*" >&2; return 1; }
}

# The X keysyms of the keys the tests press, in hex.
desktop_keysym() {
  case "$1" in
    Escape) echo ff1b ;;
    Return) echo ff0d ;;
    Down) echo ff54 ;;
    Up) echo ff52 ;;
    ctrl) echo ffe3 ;;
    alt) echo ffe9 ;;
    [a-z0-9]) printf '%x\n' "'$1" ;;
    *)
      echo "no keysym known for $1" >&2
      return 1
      ;;
  esac
}

# ---- sway ----------------------------------------------------------------------------------

desktop_start_sway() {
  local config="$BRIMWELL_DESKTOP_SESSION/sway"
  mkdir -p "$config"
  # No focus following the pointer: the popover closes when it loses the keyboard, and moving
  # the pointer across the window under it must not take it away.
  cat >"$config/config" <<CONFIG
output * resolution ${desktop_width}x${desktop_height} position 0 0
xwayland enable
focus_follows_mouse no
CONFIG
  # waybar's tray alone in the middle of its bar, so that a popover centred under the icon can
  # be told from one pushed against an edge; its own default style (a dark bar).
  cat >"$config/waybar.json" <<'CONFIG'
{ "layer": "top", "position": "top", "height": 30, "modules-center": ["tray"],
  "tray": { "icon-size": 18, "spacing": 8 } }
CONFIG
  desktop_spawn sway env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$config/config"
  desktop_compositor_pid="$desktop_pid"
  desktop_wait 30 "sway's Wayland socket" desktop_find_wayland_socket
  desktop_wait 30 "sway's command socket" desktop_find_sway_socket
  desktop_wait 30 "sway to answer" swaymsg -t get_version >/dev/null
  # On a socket in the folder rather than a TCP port: nothing else can reach it.
  local socket="$BRIMWELL_DESKTOP_SESSION/tmp/vnc"
  desktop_spawn wayvnc wayvnc --unix-socket "$socket"
  desktop_wait 20 "wayvnc's socket" test -S "$socket"
  desktop_start_input /usr/bin/python3 "$desktop_support/vnc-input.py" "$socket"
  # The seat has a pointer from now on; a client started before would have none.
  desktop_wait 20 "the seat's virtual pointer" desktop_sway_has_pointer
  # At trace level waybar logs each property it reads from an item, for the failure dump.
  desktop_spawn waybar waybar -l trace -c "$config/waybar.json"
  desktop_wait 30 "waybar's tray watcher" desktop_bus_has_name org.kde.StatusNotifierWatcher
}

desktop_sway_has_pointer() { swaymsg -t get_inputs | grep -q '"type": "pointer"'; }


desktop_find_sway_socket() {
  local socket
  for socket in "$XDG_RUNTIME_DIR"/sway-ipc.*."$desktop_compositor_pid".sock; do
    [ -S "$socket" ] || continue
    export SWAYSOCK="$socket"
    return 0
  done
  return 1
}

# ---- input and screenshots on both ---------------------------------------------------------

desktop_wayland_click() {
  desktop_input move $(($1 - 2)) $(($2 - 2))
  sleep 0.1
  desktop_input move "$1" "$2"
  sleep 0.2
  desktop_input button "${3:-1}" 1
  sleep 0.05
  desktop_input button "${3:-1}" 0
}

desktop_wayland_key() {
  local keys=() i
  IFS=+ read -r -a keys <<<"$1"
  for ((i = 0; i < ${#keys[@]}; i++)); do
    desktop_input key "$(desktop_keysym "${keys[i]}")" 1
  done
  for ((i = ${#keys[@]} - 1; i >= 0; i--)); do
    desktop_input key "$(desktop_keysym "${keys[i]}")" 0
  done
}

desktop_wayland_screenshot() {
  if [ "$desktop_kind" = gnome ]; then
    gnome-screenshot -f "$1" 2>>"$BRIMWELL_DESKTOP_SESSION/logs/screenshot.log"
  else
    grim "$1"
  fi
}

# The bottom edge of the panel along the top of the screen: where the free area starts.
desktop_panel_bottom() {
  if [ "$desktop_kind" = sway ]; then
    swaymsg -t get_workspaces -r | /usr/bin/python3 -c '
import json, sys
print(next(w for w in json.load(sys.stdin) if w["focused"])["rect"]["y"])'
  else
    xprop -root _NET_WORKAREA | awk -F', ' '{ print $2 }'
  fi
}
