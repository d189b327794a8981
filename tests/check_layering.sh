#!/usr/bin/env bash
# Fails when an include crosses the layers: game/ must not include engine/ or SDL, and nothing but
# engine/backend/sdl/ may include SDL.
set -u
src=${1:?usage: check_layering.sh SRC_DIR}
fail=0
report() { echo "layering: $1"; fail=1; }

while IFS= read -r line; do
  report "game/ reaches the engine or SDL: $line"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](engine/|SDL|scenes/|field/|tabs/|toolkit/|persistence/)' "$src/game" 2>/dev/null)

while IFS= read -r line; do
  report "SDL outside engine/backend/sdl: $line"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$src" 2>/dev/null | grep -v "^$src/engine/backend/sdl/")

[ $fail -eq 0 ] && echo "layering: ok"
exit $fail
