# Helpers for driving the real editor under Xvfb with xdotool. Every wait is bounded.

# A private display and configuration folder, removed on exit.
e2e_setup() {
  work=$(mktemp -d)
  export HOME="$work" XDG_CONFIG_HOME="$work/config"
  export QT_QPA_PLATFORM=xcb
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap e2e_cleanup EXIT
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  recovery="$XDG_CONFIG_HOME/Quillet/recovery"
}

e2e_cleanup() {
  [ -n "${editor_pid:-}" ] && kill -9 "$editor_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds or time is up.
wait_until() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Window titles are matched as regular expressions, whole.
window_named() { xdotool search --onlyvisible --name "^$1\$" | head -1 | grep -q .; }
window_id() { xdotool search --onlyvisible --name "^$1\$" | head -1; }

start_editor() {
  "$binary" >/dev/null 2>&1 &
  editor_pid=$!
}

crash_editor() {
  kill -9 "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}

# focus_and_type WINDOW-TITLE TEXT
focus_and_type() {
  local id
  id=$(window_id "$1")
  xdotool windowfocus --sync "$id"
  xdotool type --delay 15 "$2"
}

# press WINDOW-TITLE KEY: a key to a dialog.
press() {
  local id
  id=$(window_id "$1")
  xdotool windowfocus --sync "$id"
  xdotool key "$2"
}

recovery_files() { find "$recovery" -maxdepth 1 -name '*.recovery' -type f 2>/dev/null; }
one_recovery_file_holds() { [ "$(recovery_files | wc -l)" -eq 1 ] && [ "$(cat "$(recovery_files)")" = "$1" ]; }
no_recovery_files() { [ -z "$(recovery_files)" ]; }

# open_menu WINDOW-TITLE: clicks the File menu of the main window. The menu has no
# window of its own to wait for, so a short pause lets it open.
open_file_menu() {
  local id
  id=$(window_id "$1")
  xdotool windowfocus --sync "$id"
  xdotool mousemove --window "$id" 20 8 click 1
  sleep 0.4
}
