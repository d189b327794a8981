// The share texts with a real host shell in an embedded JVM that answers its own "head" and
// "tail". Each test runs in its own process, so each starts its own JVM.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bridge/Native.h"
#include "support/DesktopHostFixture.h"
#include "toolkit/Texts.h"

namespace {

const std::string kShareMiddle = "に増殖!! 大人気ゲーム実況者アプリ「ぽむた(・ω・)ぽむぽむ」 ";
const std::string kPhotoBody =
    "ゲーム実況者「ぽむた」でお馴染み”あの”顔文字がゲームに!?「ぽむた(・ω・)ぽむぽむ」 ";

class TextsWithHost : public testsupport::DesktopHostTest {
protected:
    void set(const std::string& key, const std::string& value) { setTuning(key, value); }
};

TEST_F(TextsWithHost, ShareTextsTakeTheHostsHeadAndTail) {
    if (!startHost()) {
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
    if (!startHost()) {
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
        file << "head=\\u3010\\u901f\\u5831\\u3011\n"            // 【速報】
             << "tail=example.jp/p\\n#\\u307d\\u3080\\u305f\n";  // example.jp/p, a line break, #ぽむた
    }
    if (!startHost()) {
        return;
    }
    Native_InitPronounce();  // the host reads its tuning file when the game starts it
    EXPECT_EQ(getTextShare(0), "【速報】\"ぽむた\"が0匹" + kShareMiddle + "example.jp/p\n#ぽむた");
}

}  // namespace
