// The sizes of the pictures agree with the layouts that place them on the 640 x 1136 screen.
#include "AssetsFixture.h"

#include <gtest/gtest.h>

namespace {

struct Size {
    int w = 0, h = 0;
};

Size sizeOf(const std::string& name) {
    const auto& m = assettest::manifest();
    if (const auto* a = m.find(name))
        return {a->width, a->height};
    for (const auto& a : m.assets)
        for (const auto& f : a.frames)
            if (f.name == name)
                return {f.width, f.height};
    ADD_FAILURE() << name << " is not in the manifest";
    return {};
}

constexpr int kScreenW = 640, kScreenH = 1136;

}  // namespace

TEST(LayoutFit, TheTabAreaBetweenHeaderAndFooterIsWhatTheFullTabPicturesCover) {
    // The tabs get the screen between the footer (plus a 100-point band) and the header, one point
    // more so that they reach under the header's lower edge.
    Size header = sizeOf("header.png"), footer = sizeOf("footer.png");
    int tabY = footer.h + 100, tabH = kScreenH - footer.h - header.h - 100 + 1;
    EXPECT_EQ(header.w, kScreenW);
    EXPECT_EQ(footer.w, kScreenW);
    Size filter = sizeOf("fever_bg_filter.png");
    EXPECT_EQ(filter.w, kScreenW);
    EXPECT_EQ(filter.h, tabH);
    Size bg = sizeOf("bg.png");  // placed at y = 210, up to the top of the screen
    EXPECT_EQ(bg.h, kScreenH - tabY);
    EXPECT_LE(sizeOf("logo_banner.png").h, 100) << "the logo must fit the band above the footer";
    EXPECT_LE(sizeOf("main_bg.png").h, tabH) << "the home field should fit the tab when scrolled to the top";
}

TEST(LayoutFit, StageStripsStackAtTheHeightTheHomeFieldGivesThem) {
    Size border = sizeOf("stage_border.png"), locked = sizeOf("stage_locked.png");
    for (int i = 1; i <= 10; ++i) {
        Size bg = sizeOf("stage_bg_" + std::to_string(i) + ".png");
        EXPECT_EQ(bg.w, kScreenW);
        EXPECT_EQ(bg.h + border.h, 196) << "stage " << i;
    }
    // The cover is scaled by 640 / its width and set back to 1.0 after the opening animation;
    // both agree only when it is 640 wide. The animation plays on it at twice the frame size.
    EXPECT_EQ(locked.w, kScreenW);
    Size open = sizeOf("stageopen_1.png");
    EXPECT_EQ(2 * open.w, locked.w);
    EXPECT_EQ(2 * open.h, locked.h);
    EXPECT_EQ(locked.h, sizeOf("stage_bg_1.png").h);
}

TEST(LayoutFit, ButtonsAndOverlaysFitTheirPlaces) {
    // Item grids have a 140-point pitch; the covers lie on the 120-point item buttons.
    for (const char* name :
         {"generator_button_1.png", "case_button_1.png", "powerup_item_button_1.png", "chara_item_1.png",
          "chara_item_locked_1.png", "photo_item_1.png", "enemy_button_1.png", "kill_item_button.png",
          "item_unknown_button.png", "item_sold_cover.png"}) {
        Size s = sizeOf(name);
        EXPECT_LE(s.w, 140) << name;
        EXPECT_LE(s.h, 140) << name;
    }
    EXPECT_EQ(sizeOf("item_unknown_button.png").w, sizeOf("generator_button_1.png").w);
    // Four enemy buttons in a row, 20 points apart, within the screen.
    EXPECT_LE(4 * sizeOf("enemy_button_1.png").w + 3 * 20, kScreenW);
    // The rare hero's button is the transparent picture laid over the hero: it must cover it.
    Size hero = sizeOf("chara_1.png"), tap = sizeOf("transparent.png");
    EXPECT_GE(tap.w, hero.w);
    EXPECT_GE(tap.h, hero.h);
    // The dialog's message box is 400 wide from x = 30, the picture starts at y = 300.
    Size card = sizeOf("dialog_bg.png");
    EXPECT_GE(card.w, 30 + 400);
    EXPECT_GT(card.h, 300 + sizeOf("chara_1.png").h);
}

TEST(LayoutFit, TheDialogPriceLineSitsBetweenTheMessageAndTheTitle) {
    // The unit icon stands at (30, 185) at 0.8 times; the 32-point price line is centred at
    // 185 + h / 2 - 8 of its unscaled height h. The message hangs from y = 190 and the title
    // stands on y = 262, so only the icon's height keeps the three lines apart.
    Size icon = sizeOf("dialog_unit_icon.png");
    constexpr double kPriceLineHalfHeight = 20;  // a 32-point line of the bundled font
    const double priceCentre = 185 + icon.h / 2.0 - 8;
    EXPECT_GE(priceCentre - kPriceLineHalfHeight, 190) << "the price line runs into the message";
    EXPECT_LE(priceCentre + kPriceLineHalfHeight, 262) << "the price line runs into the title";
    EXPECT_LE(185 + 0.8 * icon.h, 262) << "the icon runs into the title";
}

TEST(LayoutFit, FullPicturesFitTheScreen) {
    EXPECT_EQ(sizeOf("title.png").w, kScreenW);
    EXPECT_EQ(sizeOf("title.png").h, kScreenH);
    EXPECT_EQ(sizeOf("photo_bg.png").h, kScreenH);
    // The all-green effect hangs from the top of the tab at twice its frame size.
    Size green = sizeOf("all_green_1.png");
    EXPECT_LE(2 * green.w, kScreenW);
    // The motif page is shown at 1.3 times.
    Size motif = sizeOf("dialog_motif_bg.png");
    EXPECT_LE(motif.w * 13 / 10, kScreenW);
    EXPECT_LE(motif.h * 13 / 10, kScreenH - 110 - 110);
    for (int i = 1; i <= 4; ++i) {
        Size page = sizeOf("tutorial" + std::to_string(i) + ".png");
        EXPECT_LE(page.w, kScreenW);
        EXPECT_LE(page.h, kScreenH - 2 * 110)
            << "tutorial page " << i << " would cover the header or the footer";
    }
    for (int i = 1; i <= 12; ++i) {
        Size portrait = sizeOf("photo_portrait_" + std::to_string(i) + ".png");
        EXPECT_LE(portrait.w, kScreenW);
        EXPECT_LE(portrait.h, kScreenH);
    }
}
