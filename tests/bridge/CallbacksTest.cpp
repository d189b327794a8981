// The phone's JVM finds the callbacks by their JNI names in the native library, never through
// RegisterNatives as the desktop does; a misspelt name would only fail there. Each name is derived
// here from its Java class and method by the JNI naming rule and looked up in this executable.

#include "bridge/Callbacks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The JNI short name: "Java_", the class path with '/' as '_', '_', the method; '_' inside a
// name escapes to "_1".
std::string jniName(const std::string& classPath, const std::string& method) {
    auto mangle = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '/') {
                out += '_';
            } else if (c == '_') {
                out += "_1";
            } else {
                out += c;
            }
        }
        return out;
    };
    return "Java_" + mangle(classPath) + "_" + mangle(method);
}

struct CallbackCase {
    const char* classPath;
    const char* method;
    void* function;
};

void* fn(void (*f)(JNIEnv*, jobject)) {
    return reinterpret_cast<void*>(f);
}
void* fn(void (*f)(JNIEnv*, jobject, jint)) {
    return reinterpret_cast<void*>(f);
}

TEST(Callbacks, AreExportedUnderTheNamesTheJvmLooksUp) {
    const CallbackCase cases[] = {
        {"tarvek/ulmora/pomuta/MainActivity", "incentiveCallbackJni",
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni)},
        {"tarvek/ulmora/pomuta/MainActivity", "incentiveClosedCallbackJni",
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni)},
        {"tarvek/ulmora/pomuta/MainActivity", "incentiveFailureCallbackJni",
         fn(&Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni)},
        {"tarvek/ulmora/util/AlertUtils", "alert0CallbackJni",
         fn(&Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni)},
        {"tarvek/ulmora/util/AlertUtils", "alertCallbackJni",
         fn(&Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni)},
        {"tarvek/ulmora/util/TwitterUtils", "shareSuccessCallbackJni",
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni)},
        {"tarvek/ulmora/util/TwitterUtils", "shareFailureCallbackJni",
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni)},
        {"tarvek/ulmora/util/TwitterUtils", "shareCancelCallbackJni",
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni)},
        {"tarvek/ulmora/util/TwitterUtils", "shareAlwaysCallbackJni",
         fn(&Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni)},
    };
    for (const auto& c : cases) {
        const std::string name = jniName(c.classPath, c.method);
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name.c_str()), c.function) << name;
    }
}

}  // namespace
