#!/usr/bin/env bash
# Types into 20 tabs of the real editor for a while (5 minutes unless told) and prints
# its memory and open descriptors as it goes: both must stay flat. Under Xvfb, with an
# AT-SPI client in a private D-Bus session switching tabs as a user's click would.
#   bench/soak/soak.sh QUILLET_BINARY [SECONDS]
set -euo pipefail
binary=$(realpath "$1")
seconds="${2:-300}"
source "$(dirname "$0")/../../tests/e2e/lib.sh"
e2e_setup
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
dbus-run-session -- "$python" "$(dirname "$0")/soak.py" "$binary" "$work" "$seconds" 2>>"$work/editor.log"
