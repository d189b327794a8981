// The status tab with the real desktop host shell in an embedded JVM: the shared post and its
// event (also when the tab is gone before the host answers), the banners and the selection
// events. The host's clock follows the frames, and its log (DATA_DIR/host-log.jsonl) shows what
// the game asked of it. Each test runs in its own process and so starts its own JVM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "screens/TabHostTest.h"
#include "tabs/StatusLayer.h"
#include "toolkit/Tags.h"
#include "toolkit/Texts.h"

using nlohmann::json;

namespace {

class StatusWithHost : public screentest::TabWithHost {
protected:
    StatusLayer* openTab() {
        showTab(TabType::STATUS);
        return dynamic_cast<StatusLayer*>(home()->tabs().statusLayer());
    }
};

TEST_F(StatusWithHost, SharingPostsTheHeroCountAndRecordsTheEventEvenWhenTheTabIsGone) {
    if (!startHost())
        return;
    getGameManager()->addHeroNum(12'345'678);
    StatusLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    set("post.outcome", "success");
    tap(firstItem(l->getShareMenu()));
    // The tab is left (and its layer removed) before the host's answer is picked up.
    home()->changeTab(TabType::POWERUP);
    EXPECT_EQ(home()->tabs().statusLayer(), nullptr);
    play(0.5);

    const std::vector<json> posts = hostLog("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value("text", ""), getTextShare(getGameManager()->getTotalHeroNum()));
    EXPECT_EQ(posts[0].value("image", ""), getShareImageName(0));
    EXPECT_EQ(posts[0].value("link", "?"), "");
    EXPECT_TRUE(posts[0].value("imageExists", false));
    EXPECT_EQ(analytics("shareTwitter"), std::vector<json>({json::array({"status"})}));
}

TEST_F(StatusWithHost, AFailedOrCancelledShareRecordsNothing) {
    if (!startHost())
        return;
    StatusLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    for (const char* outcome : {"failure", "cancel"}) {
        set("post.outcome", outcome);
        tap(firstItem(l->getShareMenu()));
        play(0.5);
    }
    EXPECT_EQ(hostLog("post").size(), 2u);
    EXPECT_TRUE(analytics("shareTwitter").empty());
}

TEST_F(StatusWithHost, BannersOpenTheStorePagesAndEachPictureReportsWhatWasSelected) {
    if (!startHost())
        return;
    StatusLayer* l = openTab();
    ASSERT_NE(l, nullptr);
    for (int t = 1; t <= 2; ++t) {
        engine::Node* banner = find("apply_banner_" + std::to_string(t) + ".png", l);
        auto* item = dynamic_cast<engine::MenuItem*>(banner);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTag(), t);
        item->activate();
    }
    std::vector<std::string> pages;
    for (const json& j : hostLog("web")) {
        if (j.value("event", "") == "openPage")
            pages.push_back(j.value("url", ""));
    }
    EXPECT_EQ(pages,
              std::vector<std::string>({StatusLayer::ApplyBannerLinks[0], StatusLayer::ApplyBannerLinks[1]}));

    dynamic_cast<engine::MenuItem*>(l->getCharaMenu()->getChildByTag(makeCharaTag(0)))->activate();
    dialog()->close(false);
    play(0.5);
    dynamic_cast<engine::MenuItem*>(l->getCharaMenu()->getChildByTag(makeCharaTag(4)))->activate();
    dialog()->close(false);
    play(0.5);
    dynamic_cast<engine::MenuItem*>(l->getPhotoMenu()->getChildByTag(makePhotoTag(7)))->activate();
    dialog()->close(false);
    play(0.5);
    getGameManager()->addEnemyHistory(ENEMY_TYPE_3, now() - 100, 0, true, false);
    l->setVisible(true);
    dynamic_cast<engine::MenuItem*>(l->getEnemyMenu()->getChildByTag(0))->activate();
    dialog()->close(false);
    play(0.5);
    dynamic_cast<engine::MenuItem*>(find("motif_button.png", l))->activate();
    dialog()->close(false);
    play(0.5);
    // Photo 0 opens with fifty items of stage 0; the tab tests the state again on the tap.
    GameManager* gm = getGameManager();
    gm->addHeroNum(10'000'000'000ULL);
    while (gm->getStageItemCount(0) < 50)
        ASSERT_TRUE(gm->buyNextStageItem(0));
    dynamic_cast<engine::MenuItem*>(l->getPhotoMenu()->getChildByTag(makePhotoTag(0)))->activate();
    EXPECT_TRUE(home()->photos().isShowing());
    EXPECT_EQ(analytics("selectContent"),
              std::vector<json>({json::array({"apply_link", "1"}), json::array({"apply_link", "2"}),
                                 json::array({"chara_open", 0}), json::array({"chara_locked", 4}),
                                 json::array({"photo_locked", 7}), json::array({"enemy", 3}),
                                 json::array({"motif"}), json::array({"photo_open", 0})}));
}

}  // namespace
