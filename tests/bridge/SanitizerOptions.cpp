// Sanitizer settings that the embedded JVM needs, built into the test binary so that it runs the
// same from ctest and by hand. HotSpot handles its own SIGSEGVs (implicit null checks,
// safepoint polls), and it keeps memory until exit. libjvm is not instrumented and synchronises
// in ways ThreadSanitizer cannot see, so the intercepted calls it makes (memset, memcpy, thread
// parking) are not checked; our own code still is, on the Java threads too.

extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

extern "C" const char* __tsan_default_options() {
    return "handle_segv=0:report_signal_unsafe=0:ignore_noninstrumented_modules=1";
}
