#!/usr/bin/env bash
# Fails when an include crosses the layers: game/ includes nothing of the project but game/ and
# bridge/ (no engine, no screens, no SDL), and nothing but engine/backend/sdl/ includes SDL.
# Relative includes ("../engine/Node.h") count as what they name.
set -u
src=${1:?usage: check_layering.sh SRC_DIR}
src=${src%/}
if [ ! -d "$src/game" ] || [ ! -d "$src/engine" ]; then
  echo "layering: $src is not the source root (no game/ or engine/ in it)"
  exit 2
fi
fail=0
report() { echo "layering: $1"; fail=1; }

# The include target of every #include line, as "file:line:target", with leading ../ and ./ cut.
includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
    '^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*[<"]' "$@" |
    sed -E 's@^([^:]*:[0-9]+:)[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*[<"]((\.\.?/)*)([^>"]*)[>"].*$@\1\5@'
}

sdl='(SDL[^/]*/|SDL[^/]*\.h$)'
project='(app|engine|scenes|field|tabs|toolkit|persistence)/'

while IFS= read -r line; do
  report "game/ reaches beyond game/ and bridge/: $line"
done < <(includes "$src/game" | grep -E ":[0-9]+:($project|$sdl)")

while IFS= read -r line; do
  report "SDL outside engine/backend/sdl: $line"
done < <(includes "$src" | grep -E ":[0-9]+:$sdl" | grep -v "^$src/engine/backend/sdl/")

[ $fail -eq 0 ] && echo "layering: ok"
exit $fail
