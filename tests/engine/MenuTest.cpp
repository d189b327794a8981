/*
 * Sends touches through the director to a menu with image items and checks when an item counts a
 * tap and how its images look meanwhile. Touching down selects an item, and releasing over it runs
 * the callback, which the fixture counts in taps. The other tests cover the pressed and disabled
 * looks, the layout of a row and a missing image.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class MenuTouch : public enginetest::EngineTest {
protected:
    // The images are written before a test makes an item, because an item whose normal image is
    // missing is not created at all.
    void SetUp() override {
        EngineTest::SetUp();
        image("button.png", 100, 40);
        image("pressed.png", 100, 40);
        image("off.png", 100, 40);
    }
    // A menu at the origin with one item centred at (200, 100).
    MenuItemImage* item(const std::string& selected = "", const std::string& disabled = "") {
        MenuItemImage* i = MenuItemImage::create("button.png", selected, disabled, [this](Node*) { ++taps; });
        i->setPosition(200, 100);
        menu = Menu::createWithArray({i});
        // With the menu at the origin, the item's position is also its place in the world, so
        // touches can use the same numbers. The 100 x 40 image then covers x 150 to 250 and y 80
        // to 120.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return i;
    }
    Menu* menu = nullptr;
    int taps = 0;
};

TEST_F(MenuTouch, ATapOnAnItemActivatesItOnceOnRelease) {
    MenuItemImage* i = item();
    director()->touchBegan({200, 100});
    EXPECT_TRUE(i->isSelected());
    EXPECT_EQ(taps, 0);
    director()->touchEnded({200, 100});
    EXPECT_FALSE(i->isSelected());
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTouch, ReleasingOffTheItemIsNoTap) {
    item();
    director()->touchBegan({200, 100});
    director()->touchMoved({400, 400});
    director()->touchEnded({400, 400});
    EXPECT_EQ(taps, 0);
    // The second round releases outside without a move event before it, so the position of the
    // release itself has to be checked.
    director()->touchBegan({200, 100});
    director()->touchEnded({400, 400});
    EXPECT_EQ(taps, 0);
}

TEST_F(MenuTouch, DisabledItemsAndMenusIgnoreTouchesButStayDrawn) {
    MenuItemImage* i = item();
    i->setEnabled(false);
    tap(200, 100);
    EXPECT_EQ(taps, 0);
    // The disabled item still yields its one draw call.
    EXPECT_EQ(draw().size(), 1u);
    i->setEnabled(true);
    menu->setEnabled(false);
    tap(200, 100);
    EXPECT_EQ(taps, 0);
    menu->setEnabled(true);
    // Pausing is a third way to silence the menu, apart from the enabled flags of item and menu.
    // The last tap, after all three are undone, shows that none of them left a lasting effect and
    // that the ignored taps were not saved up.
    menu->pause();
    tap(200, 100);
    EXPECT_EQ(taps, 0);
    menu->resume();
    tap(200, 100);
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTouch, ShrinkWhenPressedScalesTheImageTo95PercentAroundItsCentre) {
    MenuItemImage* i = item();
    i->setShrinkWhenPressed(true);
    Node* img = i->getNormalImage();
    // (50, 20) is the middle of the 100 x 40 image in its own coordinates. Its world position is
    // taken before the press to compare with later.
    const Vec2 centre = img->convertToWorldSpace({50, 20});
    director()->touchBegan({200, 100});
    EXPECT_FLOAT_EQ(img->getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(img->getScaleY(), 0.95f);
    // The image scales from its lower-left corner, so it is moved by half of the size it lost: 5 /
    // 2 = 2.5 across and 2 / 2 = 1 up. That keeps its centre in place.
    EXPECT_EQ(img->getPosition(), Vec2(100 * 0.05f * 0.5f, 40 * 0.05f * 0.5f));
    const Vec2 pressed = img->convertToWorldSpace({50, 20});
    EXPECT_NEAR(pressed.x, centre.x, 1e-4);
    EXPECT_NEAR(pressed.y, centre.y, 1e-4);
    director()->touchEnded({200, 100});
    EXPECT_FLOAT_EQ(img->getScaleX(), 1.0f);
    EXPECT_EQ(img->getPosition(), Vec2(0, 0));
}

TEST_F(MenuTouch, WithoutTheFlagPressingDoesNotShrink) {
    MenuItemImage* i = item();
    director()->touchBegan({200, 100});
    EXPECT_FLOAT_EQ(i->getNormalImage()->getScaleX(), 1.0f);
    director()->touchEnded({200, 100});
}

TEST_F(MenuTouch, GreyWhenDisabledTintsTheNormalImageOnlyWithoutADisabledImage) {
    MenuItemImage* i = item();
    i->setGreyWhenDisabled(true);
    i->setEnabled(false);
    // The tint is the same grey as Color3B::gray(), and enabling the item brings back white.
    EXPECT_EQ(i->getNormalImage()->getColor(), Color3B(166, 166, 166));
    i->setEnabled(true);
    EXPECT_EQ(i->getNormalImage()->getColor(), Color3B::white());
    // With a disabled image of its own, the item swaps images instead, so its normal image is
    // hidden and stays untinted.
    MenuItemImage* j = MenuItemImage::create("button.png", "", "off.png", nullptr);
    j->setGreyWhenDisabled(true);
    j->setEnabled(false);
    EXPECT_EQ(j->getNormalImage()->getColor(), Color3B::white());
    EXPECT_FALSE(j->getNormalImage()->isVisible());
    EXPECT_TRUE(j->getDisabledImage()->isVisible());
}

TEST_F(MenuTouch, TheSelectedImageShowsWhilePressed) {
    MenuItemImage* i = item("pressed.png");
    director()->touchBegan({200, 100});
    EXPECT_FALSE(i->getNormalImage()->isVisible());
    EXPECT_TRUE(i->getSelectedImage()->isVisible());
    director()->touchEnded({200, 100});
    EXPECT_TRUE(i->getNormalImage()->isVisible());
}

TEST_F(MenuTouch, AReplacedNormalImageKeepsTheDisabledTint) {
    MenuItemImage* i = item();
    i->setGreyWhenDisabled(true);
    i->setEnabled(false);
    // The new image arrives while the item is already disabled, so the tint has to be applied on
    // replacement and not just when the flag changes.
    i->setNormalImage(Sprite::create("pressed.png"));
    EXPECT_EQ(i->getNormalImage()->getColor(), Color3B::gray());
    // A count of 1 shows that the old image was taken out of the item.
    EXPECT_EQ(i->getChildrenCount(), 1u);
}

TEST_F(MenuTouch, AlignsItemsHorizontallyAroundTheOrigin) {
    MenuItemImage* a = MenuItemImage::create("button.png", nullptr);
    MenuItemImage* b = MenuItemImage::create("button.png", nullptr);
    Menu* m = Menu::createWithArray({a, b});
    // Two items of 100 with a gap of 20 make a row of 220, which starts at -110. The first centre
    // is -110 + 50 = -60 and the second lies 120 further on, at 60.
    m->alignItemsHorizontallyWithPadding(20);
    EXPECT_EQ(a->getPosition(), Vec2(-60, 0));
    EXPECT_EQ(b->getPosition(), Vec2(60, 0));
}

TEST_F(MenuTouch, AMissingNormalImageMakesNoItem) {
    // The result is null, so a caller has to check it before using the item.
    EXPECT_EQ(MenuItemImage::create("nothing.png", nullptr), nullptr);
}

}  // namespace
