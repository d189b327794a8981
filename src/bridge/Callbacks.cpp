/*
 * Turns events from the Java host into flags on the shared PendingCallbacks instance, casting a
 * jint to int32_t first where the event has a number. The same functions also go into tables of
 * name, signature and pointer, which registerHostCallbacks() hands to the JVM class by class
 * through bind(). The class loader used by JniHelper has to be in place before that, because
 * bind() looks the Java classes up through it.
 */
#include "bridge/Callbacks.h"

#include "bridge/PendingCallbacks.h"
#include "engine/jni/JniHelper.h"

#include <iterator>

extern "C" {

JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni(JNIEnv*, jobject,
                                                                                   jint value) {
    PendingCallbacks::instance().raiseAdRewarded(static_cast<int32_t>(value));
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raiseAdClosed();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raiseAdFailed();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raiseAlertSingle();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni(JNIEnv*, jobject, jint index) {
    PendingCallbacks::instance().raiseAlertIndexed(static_cast<int32_t>(index));
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raisePostSuccess();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raisePostFailure();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raisePostCancel();
}

JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni(JNIEnv*, jobject) {
    PendingCallbacks::instance().raisePostAlways();
}

}  // extern "C"

namespace {

// JNINativeMethod wants char*, not const char*.
char* jniName(const char* s) {
    return const_cast<char*>(s);
}

// Takes the callbacks without an argument. The typed parameter lets the compiler reject a function
// of any other shape, which a bare cast in the table would accept.
void* fn(void (*f)(JNIEnv*, jobject)) {
    return reinterpret_cast<void*>(f);
}
// Takes the callbacks with one jint, whose table entries say (I)V. The compiler does not compare
// that string with the function, so change both together.
void* fn(void (*f)(JNIEnv*, jobject, jint)) {
    return reinterpret_cast<void*>(f);
}

// Registers one class's table and answers true only when RegisterNatives accepted it. The class
// name is written with slashes, as JNI expects.
bool bind(const char* className, JNINativeMethod* methods, jint count) {
    JNIEnv* env = engine::JniHelper::getEnv();
    jclass cls = engine::JniHelper::getClass(className);
    if (env == nullptr || cls == nullptr) {
        return false;
    }
    if (env->RegisterNatives(cls, methods, count) != JNI_OK) {
        // A name or signature that the Java class does not declare as native leaves a
        // NoSuchMethodError pending. It must be cleared before further JNI calls, such as the next
        // bind().
        engine::JniHelper::clearException(env, className);
        engine::JniHelper::log(std::string("cannot bind the native callbacks of ") + className);
        return false;
    }
    return true;
}

}  // namespace

int registerHostCallbacks() {
    // The tables can be locals: RegisterNatives reads them during the call, and the JVM keeps the
    // function pointers, not the array.
    JNINativeMethod main[] = {
        {jniName("incentiveCallbackJni"), jniName("(I)V"),
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni)},
        {jniName("incentiveClosedCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni)},
        {jniName("incentiveFailureCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni)},
    };
    JNINativeMethod alert[] = {
        {jniName("alert0CallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni)},
        {jniName("alertCallbackJni"), jniName("(I)V"),
         fn(&Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni)},
    };
    JNINativeMethod twitter[] = {
        {jniName("shareSuccessCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni)},
        {jniName("shareFailureCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni)},
        {jniName("shareCancelCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni)},
        {jniName("shareAlwaysCallbackJni"), jniName("()V"),
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni)},
    };
    // Each class is tried even if an earlier one failed, so the result runs from 0 to 3. With
    // TwitterUtils missing, the other two still bind and the answer is 2.
    int bound = 0;
    bound += bind("tarvek/ulmora/pomuta/MainActivity", main, static_cast<jint>(std::size(main))) ? 1 : 0;
    bound += bind("tarvek/ulmora/util/AlertUtils", alert, static_cast<jint>(std::size(alert))) ? 1 : 0;
    bound += bind("tarvek/ulmora/util/TwitterUtils", twitter, static_cast<jint>(std::size(twitter))) ? 1 : 0;
    return bound;
}
