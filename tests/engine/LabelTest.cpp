/*
 * Checks how a label gets its size from the text measured by the backend, and how a wrap width, a
 * fixed box or a shrink width changes that size. The expected numbers follow the null backend's
 * metrics: a kana is as wide as the font size, an ASCII letter half as wide, and a line is 1.25
 * times the size high. Later tests cover the choice between font file and system font, and
 * measuring again after the backend changes.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Label.h"

using namespace engine;

namespace {

class LabelLayout : public enginetest::EngineTest {};

TEST_F(LabelLayout, TheContentSizeIsTheMeasuredText) {
    Label* l = Label::createWithSystemFont("ab", "HiraKakuPro-W6", 20);
    EXPECT_EQ(l->getContentSize(), Size(20, 25));  // null metrics: 0.5 x size per ASCII letter
    l->setString("ぽむた");
    // Three kana at 20 each.
    EXPECT_EQ(l->getContentSize(), Size(60, 25));
    l->setString("a\nbb");
    // The width is that of the widest line, 2 x 10, and the height is two lines of 25.
    EXPECT_EQ(l->getContentSize(), Size(20, 50));
    EXPECT_EQ(l->getDescriptionText(), "a\nbb");
}

TEST_F(LabelLayout, AFixedWidthWrapsAndAFixedBoxKeepsItsSize) {
    // Height 0 leaves the height open. Two kana take 20 of the 25 and a third would need 30, so
    // the text wraps after two. The size reports the set width of 25, not the 20 used, and two
    // lines of 12.5.
    Label* l = Label::createWithSystemFont("ああああ", "x", 10, Size(25, 0));
    EXPECT_EQ(l->getContentSize(), Size(25, 25));  // two lines of two
    l->setDimensions(400, 120);
    EXPECT_EQ(l->getContentSize(), Size(400, 120));
}

TEST_F(LabelLayout, AShrinkWidthSetsALongTextSmallerAndAShortOneAtItsSize) {
    Label* l = Label::createWithSystemFont("ab", "x", 20);
    l->setShrinkToWidth(100);
    // getStyle().size is the size the text is drawn at, while getFontSize() keeps the size asked
    // for.
    EXPECT_EQ(l->getStyle().size, 20);
    // Twenty letters fit into 100 at size 10, where each is 5 wide.
    l->setString("12345678901234567890");  // 200 wide at 20
    EXPECT_LE(l->getContentSize().width, 100);
    EXPECT_GE(l->getContentSize().width, 95) << "the largest size that fits, not any smaller one";
    EXPECT_EQ(l->getFontSize(), 20) << "the size asked for stays";
    EXPECT_EQ(l->getScale(), 1.0f) << "the node's scale is left to the screens and their actions";
    l->setString("ab");
    EXPECT_EQ(l->getStyle().size, 20);
    EXPECT_EQ(l->getContentSize(), Size(20, 25));
    // Same length in bytes, wider: the size found for the last text no longer does.
    l->setString("あああああああ");
    EXPECT_LE(l->getContentSize().width, 100);
    // These 21 letters have as many bytes as the seven kana before them but are 210 wide at size
    // 20 instead of 140. A size of 14, which suits the kana, would leave them 147 wide.
    l->setString("aaaaaaaaaaaaaaaaaaaaa");
    EXPECT_LE(l->getContentSize().width, 100);
    EXPECT_GE(l->getContentSize().width, 95);
    l->setString("12345678901234567890");
    // Width 0 switches shrinking off and the label measures itself at full size again, without a
    // new string.
    l->setShrinkToWidth(0);
    EXPECT_EQ(l->getContentSize(), Size(200, 25));
}

TEST_F(LabelLayout, AMissingFontFileFallsBackToTheSystemFont) {
    Label* l = Label::createWithTTF("x", "fonts/none.ttf", 10);
    EXPECT_FALSE(l->getStyle().ttf);
    // Here the file only has to exist under the resource root. The style then carries its full
    // path as the font name.
    file("f.ttf", "not really a font");
    Label* m = Label::createWithTTF("x", "f.ttf", 10, Size(), TextHAlignment::RIGHT);
    EXPECT_TRUE(m->getStyle().ttf);
    EXPECT_EQ(m->getStyle().hAlign, TextHAlignment::RIGHT);
    EXPECT_EQ(m->getStyle().font, dir.str() + "/f.ttf");
}

}  // namespace

namespace {

// Returns a size the null metrics would not give for the test's text, so the result shows which
// backend did the measuring.
class WideText : public engine::NullBackend {
public:
    engine::Size measureText(const std::string&, const engine::TextStyle&) override { return {999, 7}; }
};

class LabelBackend : public enginetest::EngineTest {};

TEST_F(LabelBackend, ALabelMadeBeforeTheBackendMeasuresAgainWhenDrawn) {
    Label* l = Label::createWithSystemFont("ab", "x", 20);
    scene->addChild(l);
    EXPECT_EQ(l->getContentSize(), Size(20, 25));
    director()->setBackend(std::make_unique<WideText>());
    // The frame is drawn through the director because draw() would read the record of the backend
    // made in SetUp, which has just been replaced.
    director()->drawFrame();
    EXPECT_EQ(l->getContentSize(), Size(999, 7));
}

}  // namespace
