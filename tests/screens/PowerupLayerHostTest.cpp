// The powerup tab with the real desktop host shell in an embedded JVM: the video ad played
// through (reward from the host's thread, picked up by the poll), the failed and missing video,
// the remote switch of the recommend button and its address, and the purchase events. The host's
// clock follows the frames, and its log (DATA_DIR/host-log.jsonl) shows what the game asked of it.
// Each test runs in its own process and so starts its own JVM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "screens/TabHostTest.h"
#include "tabs/PowerupLayer.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

using nlohmann::json;

namespace {

class PowerupWithHost : public screentest::TabWithHost {
protected:
    PowerupLayer* openTab() {
        showTab(TabType::POWERUP);
        return dynamic_cast<PowerupLayer*>(home()->tabs().powerupLayer());
    }
    engine::MenuItem* dialogButton() const { return firstItem(dialog()->getMainButtonMenu()); }
    std::vector<std::string> printed() const {
        std::vector<std::string> texts;
        for (const json& j : hostLog("print"))
            texts.push_back(j.value("text", ""));
        return texts;
    }
    bool alertShown(const std::string& message) const {
        for (const json& j : hostLog("alert")) {
            if (j.value("event", "") == "show" && j.value("message", "") == message)
                return true;
        }
        return false;
    }
};

TEST_F(PowerupWithHost, AWatchedVideoGrantsTheBoostAndTheButtonThenShowsWhenItRecovers) {
    if (!startHost())
        return;
    PowerupLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    set("ad.ready", "true");
    set("ad.outcome", "rewarded");
    GameManager* gm = getGameManager();
    EXPECT_EQ(l->getAdLabel()->getString(), "動画を見て\nブースト！");

    press(firstItem(l->getAdMenu()));
    ASSERT_TRUE(dialog()->isOpen());
    ASSERT_NE(dialogButton(), nullptr);
    EXPECT_EQ(dialogButton()->getName(), "dialog_ok_button.png");
    tap(dialogButton());
    // The dialog stays while the video plays; pressing OK again neither fails nor restarts it.
    play(1.0);
    EXPECT_TRUE(dialog()->isOpen());
    tap(dialogButton());
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_TRUE(hostLog("alert").empty());
    EXPECT_FALSE(gm->isShareBoosting());
    EXPECT_EQ(analytics("custom"), std::vector<json>({json::array({"AD", "movie", "watch"})}));

    play(2.5);
    EXPECT_TRUE(gm->isShareBoosting());
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_EQ(music(), "fever_bgm.mp3");
    EXPECT_EQ(std::stoi(engine::UserDefault::getInstance()->getStringForKey("lastShareDate", "0")),
              gm->getLastShareBoostEndDate() - g_getShareBoostTime());
    const std::vector<std::string> lines = printed();
    const std::vector<std::string> expected = {"incentive_callback_start\n", "incentive_callback_end\n",
                                               "incentive_closed_callback_start\n",
                                               "incentive_closed_callback_end\n"};
    EXPECT_EQ(lines, expected);
    const int rest = gm->getRestShareBoostSec();
    EXPECT_EQ(l->getAdLabel()->getString(),
              formatText("ブースト中！\n終了まで %d分%02d秒", rest / 60, rest % 60));

    // Once the boost is over the button tells when the next one is possible, in local time.
    play(rest + 1.0);
    EXPECT_FALSE(gm->isShareBoosting());
    press(firstItem(l->getAdMenu()));
    const std::optional<std::tm> at = getLocalTimeFromDate(gm->getShareBoostRecoverDate());
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(dialog()->getMessageLabel()->getString(),
              formatText("回復までお待ち下さい。\n\n回復時刻: %02d:%02d:%02d", at->tm_hour, at->tm_min,
                         at->tm_sec));
    EXPECT_EQ(dialog()->getMainButtonMenu(), nullptr);
}

TEST_F(PowerupWithHost, AFailedOrMissingVideoEndsInTheAlertAndTheDialogCloses) {
    if (!startHost())
        return;
    PowerupLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    const std::string failed = "動画再生に失敗しました";

    // Ready, but the video fails while it plays: the host's failure answer closes the dialog.
    set("ad.ready", "true");
    set("ad.outcome", "failed");
    press(firstItem(l->getAdMenu()));
    tap(dialogButton());
    play(1.0);
    EXPECT_TRUE(dialog()->isOpen());
    play(2.5);
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_TRUE(alertShown(failed));
    EXPECT_FALSE(getGameManager()->isShareBoosting());
    EXPECT_FALSE(home()->isPausingNow());

    // No video ready at all: the alert at once.
    play(1.0);
    const size_t alerts = hostLog("alert").size();
    set("ad.ready", "false");
    press(firstItem(l->getAdMenu()));
    ASSERT_TRUE(dialog()->isOpen());
    tap(dialogButton());
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_GT(hostLog("alert").size(), alerts);
    EXPECT_FALSE(getGameManager()->isShareBoosting());
}

TEST_F(PowerupWithHost, TheRemoteSwitchShowsTheRecommendButtonWhichOpensOnlyWebAddresses) {
    if (!startHost())
        return;
    set("tuning.eal", "true");
    PowerupLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getRecommendMenu(), nullptr);
    engine::MenuItem* ad = firstItem(l->getAdMenu());
    engine::MenuItem* rec = firstItem(l->getRecommendMenu());
    EXPECT_EQ(ad->getPosition().x, 224);
    EXPECT_EQ(l->getAdLabel()->getPosition().x, 224);
    EXPECT_EQ(rec->getPosition(), engine::Vec2(416, ad->getPosition().y));
    EXPECT_EQ(l->getRecommendLabel()->getString(), "ぽむた\nおすすめアプリ");
    EXPECT_EQ(l->getRecommendLabel()->getPosition(),
              engine::Vec2(416, ad->getPosition().y - rec->getContentSize().height / 2));

    const auto webViews = [&] {
        std::vector<std::string> urls;
        for (const json& j : hostLog("web")) {
            if (j.value("event", "") == "openView")
                urls.push_back(j.value("url", ""));
        }
        return urls;
    };
    // No remote address: the built-in one.
    press(rec);
    EXPECT_EQ(webViews(), std::vector<std::string>({PowerupLayer::DefaultApplyLink}));
    set("tuning.applylink", "https://apps.example.org/list");
    press(rec);
    set("tuning.applylink", "javascript:alert(1)");
    press(rec);
    set("tuning.applylink", "intent://scan/#Intent;end");
    press(rec);
    EXPECT_EQ(webViews(),
              std::vector<std::string>({PowerupLayer::DefaultApplyLink, "https://apps.example.org/list"}));
    EXPECT_EQ(analytics("selectContent").size(), 4u);
    EXPECT_EQ(analytics("selectContent").front(), json::array({"recommend_button"}));
}

TEST_F(PowerupWithHost, EachKindOfPurchaseIsReportedWithItsName) {
    if (!startHost())
        return;
    PowerupLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    GameManager* gm = getGameManager();
    gm->addHeroNum(10'000'000);
    for (int i = 0; i < 100; ++i)
        gm->tapGenerator();
    ASSERT_TRUE(gm->buyNextStageItem(0));
    home()->changeTab(TabType::STATUS);
    home()->changeTab(TabType::POWERUP);  // re-evaluates the powerup items
    play(0.1);

    const auto buyThrough = [&](engine::MenuItem* button) {
        ASSERT_NE(button, nullptr);
        button->activate();
        play(0.5);
        ASSERT_NE(dialogButton(), nullptr);
        tap(dialogButton());
        play(0.5);
    };
    buyThrough(l->getMenuItem(makeGeneratorTag(1)));
    buyThrough(l->getMenuItem(makeCaseTag(1)));
    buyThrough(l->getMenuItem(makePowerupTag(0, 0)));
    buyThrough(firstItem(l->getKillerMenu()));
    tap(dialogButton());  // the killer dialog stays for the next one
    play(0.5);
    EXPECT_EQ(analytics("buyItem"), std::vector<json>({json::array({"generator_1"}), json::array({"case1"}),
                                                       json::array({"powerupItem_0_0"}),
                                                       json::array({"killer1"}), json::array({"killer2"})}));
    // Showing a tab asks for an interstitial each time: powerup, status, powerup.
    size_t interstitials = 0;
    for (const json& j : hostLog("ad"))
        interstitials += j.value("event", "") == "interstitial" ? 1 : 0;
    EXPECT_EQ(interstitials, 3u);
}

}  // namespace
