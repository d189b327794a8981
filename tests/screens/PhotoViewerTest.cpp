// The home scene's photo viewer: opening, enlarging, posting and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

// Each test begins with the home scene already running and RecordingTab in place of the real home
// tab, so field()->paused tells whether the viewer has stopped the tab behind it. The tests open a
// photo through home()->showPhoto and then look at the nodes it put on screen.
class PhotoViewerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        RecordingTab::install(nullptr);
        startHome();
    }
    void TearDown() override {
        HomeTest::TearDown();
        RecordingTab::uninstall();
    }
    // Null when the home layer is not a RecordingTab, so install has to come before startHome in
    // SetUp.
    RecordingTab* field() const { return dynamic_cast<RecordingTab*>(home()->tabs().homeLayer()); }
    engine::MenuItem* button(const std::string& image) const {
        for (engine::Node* n : findAll(image, home()->photos().getPhotoNode())) {
            // Nodes that carry the image name without being menu items are skipped. Null means the
            // photo has no such button, which the last-photo test relies on.
            if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                return item;
        }
        return nullptr;
    }
};

TEST_F(PhotoViewerTest, APhotoOpensOverEverythingWithItsButtons) {
    home()->showPhoto(3);
    engine::Sprite* photo = home()->photos().getPhotoNode();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getName(), getPhotoImageName(3));
    EXPECT_EQ(photo->getTag(), 100);
    EXPECT_EQ(photo->getGlobalZOrder(), 6.0f);
    engine::Node* backdrop = photo->getParent();
    EXPECT_EQ(backdrop->getName(), "photo_bg.png");
    EXPECT_EQ(backdrop->getGlobalZOrder(), 5.0f);
    // The photo is a child of the backdrop, so its centre is given in the backdrop's own
    // coordinates.
    EXPECT_EQ(photo->getPosition(),
              Vec2(backdrop->getContentSize().width * 0.5f, backdrop->getContentSize().height * 0.5f));

    engine::MenuItem* enlarge = button("photo_enlarge_button.png");
    ASSERT_NE(enlarge, nullptr);
    // The button's tag carries the index handed to showPhoto.
    EXPECT_EQ(enlarge->getTag(), 3);
    EXPECT_EQ(enlarge->getPosition(), Vec2(photo->getContentSize().width * 0.5f, 30));
    EXPECT_EQ(enlarge->getParent()->getGlobalZOrder(), 6.0f);
    engine::MenuItem* tweet = button("twitter_button.png");
    ASSERT_NE(tweet, nullptr);
    EXPECT_EQ(tweet->getPosition(), Vec2(photo->getContentSize().width - 100, 40));
    EXPECT_TRUE(field()->paused);
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
}

TEST_F(PhotoViewerTest, TheLastPhotoHasNoShareButton) {
    home()->showPhoto(11);
    EXPECT_EQ(button("twitter_button.png"), nullptr);
    // Finding this button shows that the null above comes from the missing share button and not
    // from a failed search.
    EXPECT_NE(button("photo_enlarge_button.png"), nullptr);
}

TEST_F(PhotoViewerTest, ATapOnThePhotoKeepsItATapBesideItCloses) {
    home()->showPhoto(0);
    frames(1);
    const engine::Rect box = home()->photos().getPhotoNode()->getWorldBoundingBox();
    // This point lies at 80% of the photo's height, well away from the buttons, which sit 30 and
    // 40 above its lower edge.
    tapAt(Vec2(box.getMidX(), box.getMidY() + box.size.height * 0.3f));
    EXPECT_TRUE(home()->photos().isShowing());
    // The footer does not react while the viewer is shown.
    tap(home()->footer().getPowerupTabItem());
    EXPECT_EQ(home()->tabs().currentTab(), TabType::HOME);
    tapAt(Vec2(2, 1130));
    EXPECT_FALSE(home()->photos().isShowing());
    EXPECT_EQ(find("photo_bg.png"), nullptr);
    EXPECT_FALSE(field()->paused);
    // The same tap that was swallowed above now switches the tab, so closing has taken the
    // viewer's touch handling away.
    tap(home()->footer().getPowerupTabItem());
    EXPECT_EQ(home()->tabs().currentTab(), TabType::POWERUP);
}

// A second viewer over the first would leave the first backdrop and its listener behind for good.
TEST_F(PhotoViewerTest, ASecondPhotoAskedForWhileOneIsShownIsIgnored) {
    home()->showPhoto(1);
    home()->showPhoto(2);
    frames(1);
    EXPECT_EQ(findAll("photo_bg.png").size(), 1u);
    EXPECT_EQ(home()->photos().getPhotoNode()->getName(), getPhotoImageName(1));
    // A single tap has to clear everything; a second backdrop would survive it.
    tapAt(Vec2(2, 1130));
    EXPECT_FALSE(home()->photos().isShowing());
    EXPECT_TRUE(findAll("photo_bg.png").empty());
    tap(home()->footer().getPowerupTabItem());
    EXPECT_EQ(home()->tabs().currentTab(), TabType::POWERUP);
}

TEST_F(PhotoViewerTest, TheEnlargedPortraitGoesBackOnAnyTap) {
    home()->showPhoto(5);
    frames(1);
    tap(button("photo_enlarge_button.png"));
    engine::Sprite* big = home()->photos().getEnlargedPhoto();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getName(), getPhotoPortraitName(5));
    EXPECT_EQ(big->getPosition(), Vec2(320, 568));
    // The portrait lies above the photo and its buttons, which are at 6.
    EXPECT_EQ(big->getGlobalZOrder(), 8.0f);
    // The normal photo is hidden and not removed, so it can be shown again on return.
    EXPECT_FALSE(home()->photos().getPhotoNode()->isVisible());
    // Even a tap far beside the photo only returns to the normal view.
    tapAt(Vec2(5, 1130));
    EXPECT_TRUE(home()->photos().isShowing());
    EXPECT_EQ(home()->photos().getEnlargedPhoto(), nullptr);
    EXPECT_TRUE(home()->photos().getPhotoNode()->isVisible());
    // Counted over enlarging and returning together.
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), 1);
}

TEST_F(PhotoViewerTest, SharingAPhotoHandsThePostToTheHostAndObservesNothing) {
    home()->showPhoto(2);
    frames(1);
    tap(button("twitter_button.png"));
    // One sound from opening the photo and one from the share button.
    EXPECT_EQ(effectCount("se_ok.mp3"), 2);
    PendingCallbacks::instance().raisePostSuccess();
    frames(1);
    EXPECT_TRUE(home()->photos().isShowing());
}

}  // namespace
