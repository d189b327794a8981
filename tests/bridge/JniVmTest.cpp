// The embedded JVM's own checks: every bridge test relies on CheckJNI's complaints being counted,
// so a JNI misuse must actually raise the count.

#include "BridgeJvm.h"

#include "engine/jni/JniHelper.h"
#include "engine/jni/JniVm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JniVm, CountsTheWarningsThatCheckJniPrints) {
    std::string error;
    ASSERT_TRUE(bridgetest::ensureJvm(&error)) << error;
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    jclass system = env->FindClass("java/lang/System");
    ASSERT_NE(system, nullptr);
    jmethodID nanoTime = env->GetStaticMethodID(system, "nanoTime", "()J");
    ASSERT_NE(nanoTime, nullptr);

    const int before = engine::JniVm::checkJniWarningCount();
    env->CallStaticLongMethod(system, nanoTime);
    // The misuse: another JNI call before the exception check that a call requires.
    jclass again = env->FindClass("java/lang/System");
    env->ExceptionCheck();

    EXPECT_GT(engine::JniVm::checkJniWarningCount(), before)
        << "CheckJNI is off, or its warnings no longer reach the counter";
    EXPECT_NE(engine::JniVm::lastCheckJniWarning().find("WARNING in native method"), std::string::npos)
        << engine::JniVm::lastCheckJniWarning();
    env->DeleteLocalRef(again);
    env->DeleteLocalRef(system);
}

}  // namespace
