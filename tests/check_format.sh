#!/usr/bin/env bash
# Fails when a tracked C++ file is not as .clang-format lays it out, naming each such file. A file
# that holds JavaScript bodies (EM_JS, EM_ASM) outside "clang-format off" is left as written:
# clang-format would take the JavaScript for C++ and break it.
set -u
root=${1:?usage: check_format.sh SOURCE_ROOT}
fmt=${CLANG_FORMAT:-clang-format}
if ! command -v "$fmt" > /dev/null; then
  echo "format: $fmt is not installed (tools/bootstrap installs clang-format)"
  exit 1
fi
if ! files=$(git -C "$root" ls-files '*.cpp' '*.h' '*.hpp' 2> /dev/null) || [ -z "$files" ]; then
  echo "format: $root is not a git checkout with C++ files; nothing to check"
  exit 0
fi
cd "$root" || exit 2
files=$(printf '%s\n' "$files" | while IFS= read -r f; do
  if grep -q 'EM_JS\|EM_ASM' "$f" && ! grep -q 'clang-format off' "$f"; then continue; fi
  printf '%s\n' "$f"
done)
bad=$(printf '%s\n' "$files" | xargs "$fmt" --dry-run -Werror 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "format: these files differ from clang-format's layout (run clang-format -i on them):"
  printf '  %s\n' $bad
  exit 1
fi
echo "format: ok ($(printf '%s\n' "$files" | wc -l) files)"
