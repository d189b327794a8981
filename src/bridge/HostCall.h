#pragma once
// The one place every Native_ operation goes through to reach the host app shell. The build picks
// the transport: JNI into a Java host (desktop JVM, phone), or JavaScript calls into the page's
// host shell (browser). Both offer the same interface, internal to the bridge, main thread:
//
//   hostCall<R>(class, method, signature, args...)  std::nullopt when there is no host, the
//       method is missing, an argument cannot be passed, the host threw or answered nonsense
//   hostCall<R>(failure, HostMethod&, args...)      the same with a call site's own cached method
//       (per-frame calls), saying in `failure` why there was no answer
//   hostAvailable()   whether a host shell is there to answer
//   hostLog(line)     one line of the bridge's log
//
// R is void (answers HostVoid), bool, int, double or std::string (a null string gives "").
// Strings cross as UTF-8 with invalid sequences replaced.

#if defined(__EMSCRIPTEN__)
#include "bridge/HostCallWeb.h"
#else
#include "bridge/HostCallJni.h"
#endif
