// The share texts with a real host shell in an embedded JVM that answers its own "head" and
// "tail". Each test runs in its own process, so each starts its own JVM.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "engine/JniVm.h"
#include "support/TempDir.h"
#include "toolkit/Texts.h"

namespace {

const std::string kShareMiddle = "に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 ";
const std::string kPhotoBody = "ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ";

class TextsWithHost : public ::testing::Test {
protected:
    void start() {
        if (engine::JniVm::findLibjvm().empty()) {
            GTEST_SKIP() << "no JDK on this machine";
        }
        ASSERT_FALSE(defaultHostJarPath().empty()) << "pomuta-host.jar is not built (target pomuta_host)";
#if defined(__SANITIZE_ADDRESS__)
        // The leak check cannot walk the JVM's threads at exit; check now, before the JVM
        // exists, which also ends leak checking for the rest of this test's process.
        __lsan_do_leak_check();
#endif
        HostOptions options;
        options.dataDir = dir_.str();
        options.scripted = true;
        options.checkJni = true;
        ASSERT_TRUE(startHostShell(options));
    }
    void TearDown() override { EXPECT_EQ(engine::JniVm::checkJniWarningCount(), 0) << engine::JniVm::lastCheckJniWarning(); }

    void set(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(hostSet("tuning." + key, value, &error)) << error;
    }

    testsupport::TempDir dir_;
};

TEST_F(TextsWithHost, ShareTextsTakeTheHostsHeadAndTail) {
    start();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    set("head", "【速報】");
    set("tail", "#ぽむた #ゲーム実況");
    EXPECT_EQ(getTextSNSHead(), "【速報】");
    EXPECT_EQ(getTextShare(1234), "【速報】\"ぽむた\"が1,234匹" + kShareMiddle + "#ぽむた #ゲーム実況");
    // The photo share never carries the head.
    EXPECT_EQ(getTextPhotoShare(11), kPhotoBody + "#ぽむた #ゲーム実況");
}

TEST_F(TextsWithHost, ALaterRemoteValueTakesEffectOnTheNextShare) {
    start();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(getTextShare(5), "\"ぽむた\"が5匹" + kShareMiddle + getTextSNSLink() + "\n#ぽむた");
    set("head", "");
    set("tail", "");
    EXPECT_EQ(getTextShare(5), "\"ぽむた\"が5匹" + kShareMiddle);
    set("tail", "おしまい");
    EXPECT_EQ(getTextShare(5), "\"ぽむた\"が5匹" + kShareMiddle + "おしまい");
}

TEST_F(TextsWithHost, ATailWithALineBreakFromTheTuningFileIsKept) {
    {
        std::ofstream file(dir_.path() / "tuning.properties");
        file << "head=\\u3010\\u901f\\u5831\\u3011\n"  // 【速報】
             << "tail=example.jp/p\\n#\\u307d\\u3080\\u305f\n";  // example.jp/p, a line break, #ぽむた
    }
    start();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    Native_InitPronounce();  // the host reads its tuning file when the game starts it
    EXPECT_EQ(getTextShare(0), "【速報】\"ぽむた\"が0匹" + kShareMiddle + "example.jp/p\n#ぽむた");
}

}  // namespace
