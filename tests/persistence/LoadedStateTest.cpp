// What the rules keep beside the saved fields (the next item's price, the production speed) is
// never stale after a load that moves the saved fields back.
#include <gtest/gtest.h>

#include "SaveTestSupport.h"

namespace {

class LoadedState : public savetest::SaveTest {};

TEST_F(LoadedState, PricesAndSpeedAfterALoadAreThoseOfTheLoadedLevels) {
    Game game;
    GameManager& gm = *game.gm;
    savetest::endTutorial(gm);
    gm.addHeroNum(UINT64_MAX);
    for (int n = 0; n < 10; ++n)
        gm.buyNextStageItem(0);
    ASSERT_TRUE(game.saver.save());
    const uint64_t savedPrice = gm.getNextStageItemPrice(0);
    const double savedSpeed = gm.getTotalHeroProdSpeedWithoutBoost();

    // Bought on after the save, and both values asked at the higher level.
    for (int n = 0; n < 20; ++n)
        gm.buyNextStageItem(0);
    ASSERT_NE(gm.getNextStageItemPrice(0), savedPrice);
    ASSERT_NE(gm.getTotalHeroProdSpeedWithoutBoost(), savedSpeed);

    ASSERT_TRUE(game.saver.load());
    EXPECT_EQ(gm.getStageItemCount(0), 10);
    EXPECT_EQ(gm.getNextStageItemPrice(0), savedPrice);
    EXPECT_EQ(gm.getTotalHeroProdSpeedWithoutBoost(), savedSpeed);
}

}  // namespace
