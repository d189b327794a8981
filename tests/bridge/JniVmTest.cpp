// The embedded JVM's own checks: every bridge test relies on CheckJNI's complaints being counted,
// so a JNI misuse must actually raise the count.

#include "BridgeJvm.h"

#include "engine/jni/JniHelper.h"
#include "engine/jni/JniVm.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// JDK look-alikes, whatever their folder is called: a libjvm.so where a JDK has it, and bin/java.
struct FakeJdks {
    testsupport::TempDir dir;
    std::string make(const std::string& name, bool withLib = true) {
        namespace fs = std::filesystem;
        const fs::path home = dir.path() / name;
        fs::create_directories(home / "bin");
        std::ofstream(home / "bin" / "java") << "#!/bin/sh\n";
        fs::permissions(home / "bin" / "java", fs::perms::owner_all);
        if (withLib) {
            fs::create_directories(home / "lib" / "server");
            std::ofstream(home / "lib" / "server" / "libjvm.so") << "";
        }
        return home.string();
    }
    // A PATH folder whose `java` is a link into `home`, as Debian's alternatives make it.
    std::string pathTo(const std::string& home) {
        namespace fs = std::filesystem;
        const fs::path bin = dir.path() / ("path-" + fs::path(home).filename().string());
        if (!fs::is_symlink(bin / "java")) {
            fs::create_directories(bin);
            fs::create_symlink(fs::path(home) / "bin" / "java", bin / "java");
        }
        return bin.string();
    }
};

TEST(JniVm, FindsTheJvmThroughJavaHomeThenJavaOnPathThenTheDebianDefaultOnly) {
    FakeJdks jdks;
    const std::string named = jdks.make("jdk-from-java-home");
    const std::string onPath = jdks.make("some-vendor-jdk-42");
    const std::string empty = jdks.make("no-libjvm-here", false);
    const std::string lib = "/lib/server/libjvm.so";
    const std::string noJava = jdks.dir.str() + "/empty-bin";
    std::filesystem::create_directories(noJava);
    // Without JAVA_HOME and java on PATH only the Debian default may answer, never a folder
    // named after one JDK version.
    const std::string debianDefault =
        std::filesystem::exists("/usr/lib/jvm/default-java" + lib) ? "/usr/lib/jvm/default-java" + lib : "";

    struct Case {
        const char* what;
        std::optional<std::string> javaHome;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"JAVA_HOME first", named, jdks.pathTo(onPath), named + lib},
        {"java on PATH, through its link", std::nullopt, jdks.pathTo(onPath) + ":/usr/bin", onPath + lib},
        {"a JAVA_HOME without a JVM falls through", empty, jdks.pathTo(onPath), onPath + lib},
        {"an empty JAVA_HOME counts as unset", std::string(), jdks.pathTo(onPath), onPath + lib},
        {"a java on PATH without a JVM falls through", std::nullopt, jdks.pathTo(empty), debianDefault},
        {"nothing", std::nullopt, noJava, debianDefault},
    };
    for (const Case& c : cases) {
        ScopedEnv home("JAVA_HOME", c.javaHome);
        ScopedEnv path("PATH", c.path);
        EXPECT_EQ(engine::JniVm::findLibjvm(), c.expected) << c.what;
    }
    EXPECT_EQ(engine::JniVm::findLibjvm(named), named + lib) << "an explicit Java home";
    EXPECT_EQ(engine::JniVm::findLibjvm(empty), "") << "an explicit Java home is not second-guessed";
}

}  // namespace
