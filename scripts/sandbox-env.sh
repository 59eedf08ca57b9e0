# Sourced by the scripts: points HOME and the XDG folders at a directory the caller owns, so
# that nothing (Qt's QML cache, Mesa's shader cache, QSettings) writes into the real home.
# Usage: brimwell_sandbox <dir>
brimwell_sandbox() {
  local dir="$1"
  mkdir -p "$dir/.config" "$dir/.cache" "$dir/.local/share" "$dir/.local/state" "$dir/.runtime"
  chmod 700 "$dir/.runtime"
  export HOME="$dir"
  export XDG_CONFIG_HOME="$dir/.config"
  export XDG_CACHE_HOME="$dir/.cache"
  export XDG_DATA_HOME="$dir/.local/share"
  export XDG_STATE_HOME="$dir/.local/state"
  export XDG_RUNTIME_DIR="$dir/.runtime"
}
