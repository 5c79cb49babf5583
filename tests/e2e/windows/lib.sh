# Helpers for driving quillet.exe under Wine on a private Xvfb display with xdotool: those
# of the Linux tests (../lib.sh), with the editor started through Wine and its settings in
# the Wine prefix. Wine maps each top-level window to an X window with the same title, so
# the editor is found and typed into as on Linux. Every wait is bounded.
#   Scripts are called as: SCRIPT QUILLET_EXE WINE_RUN WINEPREFIX DLL_FOLDERS
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# A private display, a Wine prefix of the tests' own and an empty settings folder in it.
e2e_setup() {
  trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND" >&2' ERR
  binary="$1" wine_run="$2"
  export QUILLET_WINEPREFIX="$3" QUILLET_WINE_DLL_FOLDERS="$4"
  # An editor a killed run left in this prefix would hold its recovery folder.
  local server
  server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
  WINEPREFIX="$QUILLET_WINEPREFIX" "$server" -k 2>/dev/null || true
  work=$(mktemp -d)
  # -noreset: killing the last client must not make the server restart under the next one.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap e2e_cleanup EXIT
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  export QUILLET_WINE_DISPLAY="$DISPLAY"
  # Wine sets %APPDATA% itself, from the prefix's user profile, whatever the environment says.
  settings="$QUILLET_WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Quillet"
  recovery="$settings/recovery"
  rm -rf "$settings"
}

e2e_cleanup() {
  [ -n "${editor_pid:-}" ] && kill -9 "$editor_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work" "$settings"
}

# The Windows name of a Linux path: Wine shows the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# start_editor [ARG...]: quillet.exe in the background. The process is Wine's loader
# become the Windows program, so a SIGKILL to it (crash_editor) ends the program as
# abruptly as TerminateProcess does.
start_editor() {
  "$wine_run" "$binary" "$@" >>"$work/editor.log" 2>&1 &
  editor_pid=$!
}

# keys WINDOW-TITLE KEY...: key presses to a window, a little apart (Wine takes each
# through its own message queue).
keys() {
  local window="$1"
  shift
  focus "$window"
  xdotool key --delay 150 "$@"
}

# type_text WINDOW-TITLE TEXT
type_text() {
  focus "$1"
  xdotool type --delay 40 "$2"
}
