#!/usr/bin/env bash
# Under a virtual display: the window's title reads ぽむた in both title properties, the legacy
# WM_NAME (encoded by Xlib, not UTF-8 bytes typed as Latin-1) and _NET_WM_NAME.
# Usage: window_title.sh POMUTA WORK; run under xvfb-run. Skips (exit 0) without xprop.
set -euo pipefail
pomuta=$1 work=$2
if ! command -v xprop >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "xprop or xwininfo is not installed: skipped"
  exit 0
fi
rm -rf "$work" && mkdir -p "$work/data" "$work/config"
XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
  "$pomuta" --scale 0.5 --host none --data-dir "$work/data" --quit-after-frames 480 >"$work/out.txt" 2>&1 &
pid=$!
# The window may be made anew while the renderer starts: look until it settles.
ok=0
for _ in $(seq 1 40); do
  sleep 0.2
  props=""
  for w in $(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'); do
    props+=$(xprop -id "$w" WM_NAME _NET_WM_NAME 2>/dev/null | grep -v 'not found' || true)$'\n'
  done
  if grep -qx '_NET_WM_NAME(UTF8_STRING) = "ぽむた"' <<<"$props" &&
     grep -Eqx 'WM_NAME\((COMPOUND_TEXT|UTF8_STRING)\) = "ぽむた"' <<<"$props"; then
    ok=1
    break
  fi
done
wait "$pid"
printf '%s\n' "$props"
[ "$ok" = 1 ] || { echo "the window's title properties are not both ぽむた"; exit 1; }
