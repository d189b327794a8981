/*
 * Checks the path from a sheet's property list to the quads that are drawn. The fixture registers
 * a picture and a plist, the SpriteFrameCache turns the plist into named SpriteFrames, and sprites
 * and animations then look those frames up by name. The cache is a shared instance, and a sheet
 * must be added to it before a sprite or animation asks for its frames. The tests also cover older
 * and newer sheet layouts, broken or missing input, and the timing of Animate.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

// A format 2 sheet with one plain frame and one that is both trimmed and rotated: walk_2 keeps 30
// x 10 of a 40 x 20 picture and is stored turned, so it takes up 10 x 30 in the sheet.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>walk_1.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{20,40}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{20,40}}</string>
      <key>sourceSize</key><string>{20,40}</string>
    </dict>
    <key>walk_2.png</key>
    <dict>
      <key>frame</key><string>{{20,0},{30,10}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{30,10}}</string>
      <key>sourceSize</key><string>{40,20}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>)";

class SpriteFrames : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        image("sheet.png", 64, 64);
        file("sheet.plist", kSheet);
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrames, ASheetAddsItsFramesOnceWithRectsOffsetsAndRotation) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    // Adding a sheet that is already there is no error.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* one = cache()->getSpriteFrameByName("walk_1.png");
    SpriteFrame* two = cache()->getSpriteFrameByName("walk_2.png");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->getRect(), Rect(0, 0, 20, 40));
    EXPECT_FALSE(one->isRotated());
    EXPECT_TRUE(two->isRotated());
    EXPECT_EQ(two->getOffset(), Vec2(2, -1));
    EXPECT_EQ(two->getOriginalSize(), Size(40, 20));
    cache()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("walk_1.png"), nullptr);
}

TEST_F(SpriteFrames, ARotatedFrameMapsItsCornersToTheTurnedRegion) {
    cache()->addSpriteFramesWithFile("sheet.plist");
    Sprite* s = Sprite::createWithSpriteFrameName("walk_2.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    // With the anchor at the lower left of the full 40 x 20 picture, the quad's positions can be
    // read as distances from that corner.
    s->setAnchorPoint({0, 0});
    scene->addChild(s);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    // The trimmed part is centred and then moved by the offset {2,-1}: x = (40 - 30) / 2 + 2 = 7
    // and y = (20 - 10) / 2 - 1 = 4. The opposite corner is 30 and 10 further.
    const Quad& q = calls[0].quad;
    // Trimmed 30 x 10 inside 40 x 20, moved by the offset: x from 7, y from 4.
    EXPECT_EQ(q.v[0].pos, Vec2(7, 4));
    EXPECT_EQ(q.v[3].pos, Vec2(37, 14));
    // The region lies 10 wide and 30 high at (20, 0); the picture's lower left is its top left.
    EXPECT_FLOAT_EQ(q.v[0].u, 20 / 64.0f);
    EXPECT_FLOAT_EQ(q.v[0].v, 0);
    // Going right along the picture runs down the sheet: u stays at 20/64 while v grows from 0 to
    // 30/64. Going up the picture raises u from 20/64 to 30/64.
    EXPECT_FLOAT_EQ(q.v[1].u, 20 / 64.0f);  // lower right: region's lower left
    EXPECT_FLOAT_EQ(q.v[1].v, 30 / 64.0f);
    EXPECT_FLOAT_EQ(q.v[2].u, 30 / 64.0f);  // upper left: region's upper right
    EXPECT_FLOAT_EQ(q.v[2].v, 0);
    EXPECT_FLOAT_EQ(q.v[3].u, 30 / 64.0f);
    EXPECT_FLOAT_EQ(q.v[3].v, 30 / 64.0f);
}

TEST_F(SpriteFrames, MissingOrBrokenSheetsAddNothing) {
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("nothing.plist"));
    // Cut off in the middle, with its tags left open.
    file("broken.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("broken.plist"));
    // Well formed, but names a picture that was never registered.
    file("noimage.plist", R"(<plist><dict><key>frames</key><dict/><key>metadata</key><dict>
        <key>format</key><integer>2</integer><key>textureFileName</key><string>gone.png</string></dict></dict></plist>)");
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("noimage.plist"));
}

TEST_F(SpriteFrames, OlderSheetFormatsAreRead) {
    // Format 0 keeps every number under a key of its own. No picture is named, so it is looked for
    // under the sheet's name: old.plist goes with old.png.
    file("old.plist", R"(<plist><dict><key>frames</key><dict>
        <key>a.png</key><dict><key>x</key><real>4</real><key>y</key><real>8</real>
        <key>width</key><real>10</real><key>height</key><real>12</real>
        <key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
        <key>originalWidth</key><real>10</real><key>originalHeight</key><real>12</real></dict>
        </dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>)");
    image("old.png", 32, 32);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("old.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getRect(), Rect(4, 8, 10, 12));
}

TEST_F(SpriteFrames, TheNewestSheetFormatIsRead) {
    file("new.plist", R"(<plist><dict><key>frames</key><dict>
        <key>b.png</key><dict><key>textureRect</key><string>{{2,4},{10,6}}</string>
        <key>spriteOffset</key><string>{1,-2}</string><key>spriteSourceSize</key><string>{12,8}</string>
        <key>textureRotated</key><true/></dict>
        </dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>)");
    image("new.png", 32, 32);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("new.plist"));
    SpriteFrame* f = cache()->getSpriteFrameByName("b.png");
    ASSERT_NE(f, nullptr);
    // The rect is kept as written in the sheet; the rotation is held apart from it and does not
    // swap width and height.
    EXPECT_EQ(f->getRect(), Rect(2, 4, 10, 6));
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->getOffset(), Vec2(1, -2));
    EXPECT_EQ(f->getOriginalSize(), Size(12, 8));
}

TEST_F(SpriteFrames, SpritesFromFilesTakeTheImageSizeAndMissingPicturesMakeNone) {
    image("bg.png", 640, 926);
    Sprite* s = Sprite::create("bg.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(640, 926));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    // A failed change leaves the sprite at the size it had.
    s->setTexture("missing.png");
    EXPECT_EQ(s->getContentSize(), Size(640, 926));
    Sprite* empty = Sprite::create();
    empty->setSpriteFrame("missing.png");
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(SpriteFrames, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    cache()->addSpriteFramesWithFile("sheet.plist");
    image("stand.png", 5, 5);
    Sprite* s = Sprite::create("stand.png");
    scene->addChild(s);
    SpriteFrame* stand = s->getSpriteFrame();
    Animation* anim = Animation::create();
    anim->addSpriteFrameWithName("walk_1.png");
    anim->addSpriteFrameWithName("walk_2.png");
    // An unknown name is refused and adds no empty slot, so the animation has two frames and lasts
    // 0.4 s.
    EXPECT_FALSE(anim->addSpriteFrameWithName("walk_3.png"));
    anim->setDelayPerUnit(0.2f);
    anim->setRestoreOriginalFrame(true);
    s->runAction(Animate::create(anim));
    frames(1);
    EXPECT_EQ(s->getSpriteFrame(), cache()->getSpriteFrameByName("walk_1.png"));
    frames(12);
    EXPECT_EQ(s->getSpriteFrame(), cache()->getSpriteFrameByName("walk_2.png"));
    // At 24 frames in all both delays are over, and the restore flag brings back the frame noted
    // before the run.
    frames(11);
    EXPECT_EQ(s->getSpriteFrame(), stand);
}

TEST_F(SpriteFrames, AnEmptyAnimationEndsAtOnceAndChangesNothing) {
    image("stand.png", 5, 5);
    Sprite* s = Sprite::create("stand.png");
    scene->addChild(s);
    bool done = false;
    // With no frames the animation takes no time, so the sequence reaches the callback in the very
    // first frame.
    s->runAction(
        Sequence::create(Animate::create(Animation::create()), CallFunc::create([&] { done = true; })));
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(s->getContentSize(), Size(5, 5));
}

}  // namespace

namespace {

class SpriteFrameLimits : public enginetest::EngineTest {};

TEST_F(SpriteFrameLimits, FramesWithUnusableNumbersAreSkippedAndTheRestKept) {
    image("sheet.png", 64, 64);
    // bad.png has a width beyond what a double can hold and a negative height, so that frame alone
    // is dropped. good.png has a source size that is not a number and falls back to its own 3 x 4.
    // The format number is too large for a 64-bit integer, and the sheet is still read.
    file("odd.plist", R"(<plist><dict><key>frames</key><dict>
        <key>bad.png</key><dict><key>frame</key><string>{{0,0},{1e999,-5}}</string></dict>
        <key>good.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string>
          <key>sourceSize</key><string>{nan,4}</string></dict>
        </dict><key>metadata</key><dict><key>format</key><integer>99999999999999999999</integer>
        <key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("odd.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bad.png"), nullptr);
    SpriteFrame* good = SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getOriginalSize(), Size(3, 4));
}

}  // namespace
