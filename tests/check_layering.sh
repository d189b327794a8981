#!/usr/bin/env bash
# Fails when an include crosses the layers. Every folder of src/ has a row in the table below: the
# project folders it may include besides its own. The stack runs
#   app > scenes > field > tabs > toolkit > persistence > game, bridge > engine
# and nothing includes a folder above its own. game/ includes nothing of the project but game/.
# Besides the table: SDL only in engine/backend/sdl/, <jni.h> only in engine/jni/ and bridge/.
# Relative includes ("../engine/Node.h") count as what they name. A folder without a row fails,
# so a new folder cannot slip past the table.
set -u
src=${1:?usage: check_layering.sh SRC_DIR}
src=${src%/}
if [ ! -d "$src/game" ] || [ ! -d "$src/engine" ]; then
  echo "layering: $src is not the source root (no game/ or engine/ in it)"
  exit 2
fi

# folder|folders it may include (its own is always allowed). Deeper folders come first: a file
# belongs to the longest folder that matches its path.
table='
engine/backend/sdl|engine engine/backend
engine/backend/null|engine engine/backend
engine/backend|engine
engine/jni|engine
engine|engine/backend engine/backend/null engine/jni
bridge|engine engine/jni
game|
persistence|game bridge engine
toolkit|persistence game bridge engine
tabs|toolkit persistence game bridge engine
field|tabs toolkit persistence game bridge engine
scenes|field tabs toolkit persistence game bridge engine
app|scenes field tabs toolkit persistence game bridge engine engine/backend engine/backend/null engine/backend/sdl engine/jni
'
folders=$(printf '%s\n' "$table" | sed -n 's/|.*//p')

# The folder of a path below the source root, by the table; empty when no row matches.
folderOf() {
  local path=$1 f
  for f in $folders; do
    case "$path" in "$f"/*) echo "$f"; return;; esac
  done
}
allowed() { printf '%s\n' "$table" | sed -n "s@^$1|@@p"; }

fail=0
report() { echo "layering: $1"; fail=1; }

# The include target of every #include line, as "file:line:<target>" or "file:line:\"target\"",
# with leading ../ and ./ cut.
includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
    '^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*[<"]' "$@" |
    sed -E 's@^([^:]*:[0-9]+:)[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*([<"])((\.\.?/)*)([^>"]*)[>"].*$@\1\3\6@'
}

while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  target=${rest#*:}
  rel=${file#"$src"/}
  name=${target:1}
  from=$(folderOf "$rel")
  if [ -z "$from" ]; then
    report "no row in the layering table for $rel"
    continue
  fi
  case "$name" in
    SDL*/*|SDL*.h)
      [ "$from" = engine/backend/sdl ] || report "SDL outside engine/backend/sdl: $line"
      continue;;
    jni.h)
      [ "$from" = engine/jni ] || [ "$from" = bridge ] || report "<jni.h> outside engine/jni and bridge: $line"
      continue;;
  esac
  [ "${target:0:1}" = '"' ] || continue
  to=$(folderOf "$name")
  [ -n "$to" ] || continue  # not a project header
  [ "$to" = "$from" ] && continue
  ok=0
  for a in $(allowed "$from"); do
    [ "$a" = "$to" ] && ok=1
  done
  [ $ok -eq 1 ] || report "$from/ may not include $to/: $line"
done < <(includes "$src")

[ $fail -eq 0 ] && echo "layering: ok"
exit $fail
