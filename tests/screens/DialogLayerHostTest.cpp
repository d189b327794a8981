// The dialog's share button with the real desktop host shell in an embedded JVM: what reaches the
// posting service, and that only a post the host confirms runs the dialog's action and reports
// the share. The host's log (DATA_DIR/host-log.jsonl) shows what the game asked of it. Each test
// runs in its own process and so starts its own JVM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "screens/TabHostTest.h"
#include "toolkit/Texts.h"

using nlohmann::json;
using screentest::TabWithHost;

namespace {

struct PostOutcome {
    const char* name;
    bool confirmed;
};

void PrintTo(const PostOutcome& outcome, std::ostream* os) {
    *os << outcome.name;
}

class DialogShareWithHost : public TabWithHost, public testing::WithParamInterface<PostOutcome> {};

TEST_P(DialogShareWithHost, TheShareButtonPostsTheHeroCountAndOnlyAConfirmedPostRunsTheAction) {
    if (!startHost())
        return;
    endTutorialAndSave();
    startHome();
    set("post.outcome", GetParam().name);
    GameManager* gm = getGameManager();
    gm->addHeroNum(12'345);
    int actions = 0;
    home()->openDialog({.title = TEXT_STAGE_OPEN_NAME,
                        .message = TEXT_STAGE_OPEN_DESCRIPTION,
                        .buttonType = ButtonType::TWITTER},
                       [&actions](engine::Node*) { ++actions; }, {});
    play(0.3);
    const size_t postsBefore = hostLog("post").size();
    const size_t sharesBefore = analytics("shareTwitter").size();
    const std::string text = getTextShare(gm->getTotalHeroNum());

    press(firstItem(dialog()->getMainButtonMenu()));
    const std::vector<json> posts = hostLog("post");
    ASSERT_EQ(posts.size(), postsBefore + 1);
    EXPECT_EQ(posts.back().value("text", ""), text);
    EXPECT_EQ(posts.back().value("image", ""), getShareImageName(0));
    EXPECT_EQ(posts.back().value("link", "?"), "");
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);

    const std::vector<json> shares = analytics("shareTwitter");
    if (GetParam().confirmed) {
        EXPECT_EQ(actions, 1);
        ASSERT_EQ(shares.size(), sharesBefore + 1);
        EXPECT_EQ(shares.back(), json::array({"dialog"}));
    } else {
        EXPECT_EQ(actions, 0);
        EXPECT_EQ(shares.size(), sharesBefore);
    }
    EXPECT_TRUE(dialog()->isOpen()) << "the dialog leaves closing to its action";
}

INSTANTIATE_TEST_SUITE_P(EveryOutcome, DialogShareWithHost,
                         testing::Values(PostOutcome{"success", true}, PostOutcome{"failure", false},
                                         PostOutcome{"cancel", false}),
                         [](const testing::TestParamInfo<PostOutcome>& outcome) {
                             return std::string(outcome.param.name);
                         });

}  // namespace
