# Helpers for driving the real editor under Xvfb with xdotool. Every wait is bounded.

# Window titles the scripts wait for, as regular expressions.
untitled="Untitled — Quillet"
dirty="Untitled \* — Quillet"
question="Recover unsaved tabs\\?"

# A private display and configuration folder, removed on exit.
e2e_setup() {
  trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND" >&2' ERR
  work=$(mktemp -d)
  export HOME="$work" XDG_CONFIG_HOME="$work/config"
  export QT_QPA_PLATFORM=xcb
  # -noreset: killing the last client must not make the server restart under the next one.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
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
  [ -s "$work/editor.log" ] && tail -n 20 "$work/editor.log" >&2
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

# start_editor [FILE...]: the editor in the background, with these files to open.
start_editor() {
  "$binary" "$@" >>"$work/editor.log" 2>&1 &
  editor_pid=$!
}

crash_editor() {
  kill -9 "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}

# focus WINDOW-TITLE: gives the window the keyboard. A window that is listed may not be
# mapped yet, and X refuses focus to it until it is.
focus() {
  wait_until 10 focus_once "$1" || fail "could not focus '$1'"
}
focus_once() {
  local id
  id=$(window_id "$1")
  [ -n "$id" ] && xdotool windowfocus --sync "$id"
}

# focus_and_type WINDOW-TITLE TEXT
focus_and_type() {
  focus "$1"
  xdotool type --delay 15 "$2"
}

# press WINDOW-TITLE KEY: a key to a dialog.
press() {
  focus "$1"
  xdotool key "$2"
}

recovery_files() { find "$recovery" -maxdepth 1 -name '*.recovery' -type f 2>/dev/null; }
one_recovery_file_holds() { [ "$(recovery_files | wc -l)" -eq 1 ] && [ "$(cat "$(recovery_files)")" = "$1" ]; }
no_recovery_files() { [ -z "$(recovery_files)" ]; }

# open_menu WINDOW-TITLE: clicks the File menu of the main window. The menu has no
# window of its own to wait for, so a short pause lets it open.
open_file_menu() {
  local id
  focus "$1"
  id=$(window_id "$1")
  xdotool mousemove --window "$id" 20 8 click 1
  sleep 0.4
}
