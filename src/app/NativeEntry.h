#pragma once
// The native entry hook that the phone's start-up code calls when it initialises the native side
// (it receives the JNI environment): one debug line to the log under the tag "main", then the
// one GameApplication. The hook keeps no pointer to it; it lives until the process ends. The
// desktop program makes its application itself and never calls the hook.
//
// Main thread only.

#include "engine/jni/JniHelper.h"  // JNIEnv

void applicationNativeInit(JNIEnv* env);
