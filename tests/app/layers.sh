#!/usr/bin/env bash
# The app's layers include only the layers below them: editor, model, recovery, commands,
# window, in that order. Prints each include that reaches up and fails if there is one.
set -euo pipefail
app="$1/src/app"
found=0
# check LAYER ALLOWED...: the app headers LAYER's files may include.
check() {
  local layer=$1 allowed
  allowed=$(IFS='|'; echo "$*")
  while IFS= read -r line; do
    echo "reaches up: $line"
    found=1
  done < <(grep -Hn '#include "app/' "$app/$layer"/*.h "$app/$layer"/*.cpp \
           | grep -Ev "#include \"app/($allowed)/" || true)
}
check editor
check model editor
check recovery model editor
check commands recovery model editor
check window commands recovery model editor
exit "$found"
