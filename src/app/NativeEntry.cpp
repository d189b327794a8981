#include "app/NativeEntry.h"

#include "engine/Log.h"
#include "scenes/GameApplication.h"

void applicationNativeInit(JNIEnv* /*env*/) {
    engine::logDetail("[main] native side initialised");
    // Lives until the process ends, like the app shell's own activity.
    new GameApplication();  // NOLINT(cppcoreguidelines-owning-memory)
}
