#!/usr/bin/env bash
# Runs the layering check on small made-up source trees: one include per tree, so each case shows
# that exactly that include is caught (or let through). Every rule of the check's table has a
# case that must fail.
set -u
check=${1:?usage: check_layering_test.sh CHECK_SCRIPT}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# case EXPECTED(pass|fail) FILE INCLUDE-LINE
case_() {
  local expected=$1 file=$2 line=$3 root
  root=$(mktemp -d "$tmp/src.XXXX")
  mkdir -p "$root/game" "$root/engine/backend/sdl" "$(dirname "$root/$file")"
  printf '%s\nint x;\n' "$line" > "$root/$file"
  if "$check" "$root" > "$root.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $file with '$line': expected $expected, got $got"
    cat "$root.out"
    failures=$((failures + 1))
  fi
}

# One failing case per row of the table: each folder reaching the floor right above it (or
# farther up), and each system-header rule.
case_ fail engine/Node.cpp                  '#include "bridge/Native.h"'
case_ fail engine/Label.cpp                 '#include "engine/backend/sdl/SdlBackend.h"'
case_ fail engine/backend/null/Null.cpp     '#include "engine/jni/JniHelper.h"'
case_ fail engine/backend/sdl/SdlBackend.cpp '#include "bridge/Native.h"'
case_ fail engine/backend/Backend.h         '#include "engine/backend/sdl/SdlBackend.h"'
case_ fail engine/jni/JniHelper.cpp         '#include "bridge/HostCall.h"'
case_ fail bridge/Native.cpp                '#include "game/GameManager.h"'
case_ fail game/A.cpp                       '#include "bridge/Native.h"'
case_ fail game/A.h                         '#include "../engine/Node.h"'
case_ fail game/sub/B.cpp                   '  #  include "toolkit/Format.h"'
case_ fail persistence/SaveManager.cpp      '#include "toolkit/Texts.h"'
case_ fail toolkit/Format.cpp               '#include "tabs/DialogLayer.h"'
case_ fail tabs/PowerupLayer.cpp            '#include "field/HomeLayer.h"'
case_ fail tabs/BaseLayer.h                 '#include "scenes/HomeScene.h"'
case_ fail field/HomeLayer.cpp              '#include "scenes/HomeScene.h"'
case_ fail scenes/HomeScene.cpp             '#include "app/Program.h"'
case_ fail scenes/HomeScene.cpp             '#include "engine/backend/sdl/SdlBackend.h"'
case_ fail scenes/HomeScene.cpp             '#include "engine/jni/JniHelper.h"'
case_ fail newfolder/A.cpp                  '#include "game/GameManager.h"'
case_ fail game/A.cpp                       '#include <SDL.h>'
case_ fail toolkit/Sound.cpp                '#include <SDL2/SDL_mixer.h>'
case_ fail engine/Label.cpp                 '#include <SDL_ttf.h>'
case_ fail app/Program.cpp                  '#include "SDL.h"'
case_ fail engine/backend/null/NullBackend.cpp '#include <SDL.h>'
case_ fail scenes/GameApplication.h         '#include <jni.h>'
case_ fail app/Program.cpp                  '#include <jni.h>'
case_ fail engine/Director.cpp              '#include <jni.h>'

# What the table allows.
case_ pass game/A.cpp                       '#include "game/StageInfo.h"'
case_ pass game/A.cpp                       '#include <nlohmann/json.hpp>'
case_ pass game/A.cpp                       '// #include "engine/Node.h" would break the layering'
case_ pass engine/Director.cpp              '#include "engine/backend/null/NullBackend.h"'
case_ pass engine/backend/sdl/SdlBackend.cpp '#include <SDL.h>'
case_ pass engine/jni/JniHelper.h           '#include <jni.h>'
case_ pass bridge/HostCall.h                '#include <jni.h>'
case_ pass bridge/Native.cpp                '#include "engine/jni/JniHelper.h"'
case_ pass persistence/SaveManager.cpp      '#include "engine/UserDefault.h"'
case_ pass toolkit/Sound.cpp                '#include "engine/AudioEngine.h"'
case_ pass toolkit/Purchase.cpp             '#include "persistence/SaveManager.h"'
case_ pass tabs/PowerupLayer.cpp            '#include "toolkit/Texts.h"'
case_ pass field/HomeLayer.h                '#include "tabs/BaseLayer.h"'
case_ pass scenes/TabFactory.cpp            '#include "field/HomeLayer.h"'
case_ pass app/Program.cpp                  '#include "engine/backend/sdl/SdlBackend.h"'
case_ pass app/Program.cpp                  '#include "engine/jni/JniHelper.h"'
case_ pass app/Program.cpp                  '#include "scenes/GameApplication.h"'

# A path that is not a source root must not pass as clean.
if "$check" "$tmp/no-such-dir" > /dev/null 2>&1; then
  echo "FAILED: a missing source root passed"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "layering check: every case as expected"
exit $((failures > 0))
