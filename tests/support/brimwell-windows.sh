# Sourced after desktop-session.sh: finds a running Brimwell's windows and status item in the
# session. Every function fails when there is nothing to find, so it can be waited for.

# brimwell_window <pid> dashboard|popover: the id of that process's mapped dashboard window (a
# normal window) or popover (a frameless utility or popup-menu window, or, where a window
# manager would not leave it where it is put, a window it does not manage at all). The XEmbed
# tray icon is a window of the process too, but of neither kind (unmanaged, in the tray's
# window); so are Qt's tooltips.
brimwell_window() {
  local pid="$1" kind="$2" id types unmanaged
  for id in $(x_query xdotool search --onlyvisible --pid "$pid" || true); do
    types="$(desktop_property "$id" _NET_WM_WINDOW_TYPE)" || continue
    unmanaged=no
    # Unmanaged and a child of the root: the XEmbed tray icon is unmanaged too (Qt bypasses
    # the window manager for it), but the tray holds it.
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
      xwininfo -children -id "$id" 2>/dev/null | grep -q '^ *Parent window id: .*(the root window)' &&
      unmanaged=yes
    case "$kind:$unmanaged:$types" in
      popover:*_NET_WM_WINDOW_TYPE_TOOLTIP*) continue ;;
      popover:*_NET_WM_WINDOW_TYPE_UTILITY* | popover:*_NET_WM_WINDOW_TYPE_POPUP_MENU*) ;;
      popover:*_NET_WM_WINDOW_TYPE_DROPDOWN_MENU* | popover:yes:*) ;;
      dashboard:no:*"= _NET_WM_WINDOW_TYPE_NORMAL") ;;
      *) continue ;;
    esac
    echo "$id"
    return 0
  done
  return 1
}

brimwell_popover_closed() { ! brimwell_window "$1" popover >/dev/null; }

# brimwell_item <pid>: the bus name under which that process's StatusNotifierItem is
# registered with the panel's watcher. Watchers list items by the name the item gave (the
# Xfce panel, waybar) or by its connection's unique name (GNOME's extension), so the owner of
# each name is asked for its process.
brimwell_item() {
  local entry name
  for entry in $(desktop_registered_items); do
    name="${entry%%[/@]*}"
    if dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" \
      2>/dev/null | grep -q "uint32 $1\$"; then
      echo "$name"
      return 0
    fi
  done
  return 1
}

# brimwell_tray_icon <pid>: the id of that process's icon embedded in the XEmbed tray.
brimwell_tray_icon() {
  local tray id
  tray="$(desktop_tray_window)" || return 1
  for id in $(x_query xwininfo -tree -id "$tray" |
    awk '$2 == "\"Brimwell\":" { print $1 }'); do
    if desktop_property "$id" _NET_WM_PID | grep -q "= $1\$" && desktop_is_mapped "$id"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
