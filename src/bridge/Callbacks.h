#pragma once
// The native methods that the host app shell calls back, under their JNI names. The host may
// call them on any of its threads. Each one only stores its integer (if it has one) and then
// raises an atomic flag; the closures run later on the main thread in Native_CheckPollingAll().
// None of them touches the JNIEnv or the object, so tests may call them with null for both.

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni(JNIEnv* env, jobject self,
                                                                                   jint value);
JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni(JNIEnv* env,
                                                                                         jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni(JNIEnv* env,
                                                                                          jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni(JNIEnv* env, jobject self,
                                                                           jint index);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni(JNIEnv* env, jobject self);

}  // extern "C"

/// Binds the callbacks above to the native methods of the host classes that the JNI helper's
/// class loader finds (MainActivity, AlertUtils, TwitterUtils). Needed when this program created
/// the JVM itself, since the JVM cannot find symbols of an executable. A class that is missing is
/// skipped; returns how many classes were bound. Main thread.
int registerHostCallbacks();
