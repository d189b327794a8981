// The bundled font draws every text of the game and every caption of the art with real glyphs.
#include "AssetsFixture.h"

#include "game/BalanceData.h"
#include "toolkit/Texts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

using assettest::assetsDir;

namespace {

const char* kFont = "fonts/yasashisa_gothic_bold_font.ttf";

// Decodes UTF-8 into code points, since glyphs are looked up by code point and not by byte.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: below 0x80 one byte, 110 two, 1110
        // three, anything else four. The input is taken to be valid UTF-8.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // Each further byte adds six bits. 秒 is E7 A7 92: 7, then 0x1E7, then 0x79D2. The size
        // test keeps a cut-off last character from being read past the end.
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Walks objects and arrays to any depth and takes every string value, whatever its key, so a
// string that is not a caption is checked for glyphs too. Keys, numbers and booleans are passed
// over.
void collectCaptions(const nlohmann::json& art, std::vector<std::string>& out) {
    if (art.is_string()) {
        out.push_back(art.get<std::string>());
    } else if (art.is_structured()) {
        for (const auto& v : art)
            collectCaptions(v, out);
    }
}

std::vector<std::string> gameTexts() {
    // Format strings go in unfilled: their %d is checked as plain characters. Functions that take
    // a number get a sample, the largest 64-bit value for the share text.
    std::vector<std::string> t = {TEXT_UNIT,
                                  TEXT_COUNT_UNIT,
                                  TEXT_ENEMY,
                                  TEXT_MAX_KILLER_NUM_SHOW,
                                  TEXT_AD_BOOST_UNDER_BUTTON,
                                  TEXT_AD_BOOST_NAME,
                                  TEXT_AD_BOOST_NOW,
                                  TEXT_AD_BOOST_UNAVAILABLE,
                                  TEXT_STAGE_OPEN_NAME,
                                  TEXT_STAGE_OPEN_DESCRIPTION,
                                  TEXT_RECOMMEND_APPLY_UNDER_BUTTON,
                                  TEXT_DIALOG_FROM_BACKGROUND_TITLE,
                                  TEXT_DIALOG_FROM_BACKGROUND_KILL_ENEMY_NUM,
                                  TEXT_DIALOG_FROM_BACKGROUND_KILLED_HERO_NUM,
                                  TEXT_ALERT_BONUS_TUTORIAL_TITLE,
                                  TEXT_ALERT_BONUS_TUTORIAL,
                                  getTextAttackItemName(),
                                  getTextAttackItemDescription(),
                                  getTextSNSHashTag(),
                                  getTextShare(18446744073709551615ull),
                                  getTextAdBoostDescription(),
                                  getTextLocalNotificationBuyNextStage(),
                                  getTextLocalNotificaitonBuyNextGenerator(),
                                  getTextLocalNotificationMaxTotalCharaNum(),
                                  getTextLocalNotificationEnemyKilled(),
                                  getTextLocalNotificationEnemyAppeared(),
                                  getTextLocalNotificationCharaNumKiriban(1234567),
                                  "レアぽむた発見！",
                                  "ステータス画面でチェックしてみよう",
                                  "被害なし",
                                  "所持数 : %d (最大: %d個)",
                                  "動画再生に失敗しました",
                                  "レベル : ",
                                  "Lv.",
                                  "/秒",
                                  "x-",
                                  "(最大:-個)"};
    for (const auto& s : TEXT_STATUS_TITLE)
        t.push_back(s);
    // Both ends count, so the index runs one below 0 and up to STAGE_COUNT itself, with four texts
    // for each.
    for (int i = -1; i <= STAGE_COUNT; ++i) {
        for (auto* f : {getTextCharaName, getTextCharaDescription, getTextCharaHiddenName,
                        getTextCharaHiddenDescription})
            t.push_back(f(i));
    }
    // The comma keeps both calls in the loop's single statement; with a semicolon the second would
    // fall outside it.
    for (int i = 0; i < ENEMY_KIND_COUNT; ++i)
        t.push_back(getTextEnemyName(i)), t.push_back(getTextEnemyDescription(i));
    for (int i = 0; i < GENERATOR_COUNT; ++i)
        t.push_back(getTextGeneratorName(i)), t.push_back(getTextGeneratorDescription(i)),
            t.push_back(getTextGeneratorUnlockCondition(i));
    for (int i = 0; i < CASE_COUNT; ++i)
        t.push_back(getTextAttackCaseItemName(i)), t.push_back(getTextAttackCaseItemDescription(i));
    for (int s = 0; s < STAGE_COUNT; ++s) {
        t.push_back(getTextStageName(s));
        t.push_back(getTextStageDescription(s));
        t.push_back(getTextStageNameLocked(s));
        t.push_back(getTextStageDescriptionLocked(s));
        for (int p = 0; p < POWERUP_ITEM_COUNT; ++p) {
            t.push_back(getTextPowerupItemName(s, p));
            t.push_back(getTextPowerupItemDescription(s, p));
            t.push_back(getTextPowerupItemUnlockCondition(s, p));
        }
    }
    for (int i = 0; i < 13; ++i)
        t.push_back(getTextPhotoLockedDescription(i)), t.push_back(getTextPhotoShare(i));
    return t;
}

}  // namespace

TEST(Font, IsTheBundledJapaneseFontWithItsLicence) {
    const auto* entry = assettest::manifest().find(kFont);
    ASSERT_NE(entry, nullptr);
    // The asset must be a byte-for-byte copy of its source.
    EXPECT_EQ(assettest::readFile(assetsDir() / kFont), assettest::readFile(entry->source));
    // With an empty name the path below would be the assets folder and not a file, so the test
    // stops here.
    ASSERT_FALSE(entry->licenceName.empty());
    EXPECT_NE(assettest::readFile(assetsDir() / entry->licenceName).find("VL"), std::string::npos);
}

TEST(Font, HasAGlyphForEveryTextOfTheGameAndEveryCaption) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    // The size is needed to open the font but has no bearing on which glyphs it has.
    TTF_Font* font = TTF_OpenFont((assetsDir() / kFont).c_str(), 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::vector<std::string> texts = gameTexts();
    for (const auto& a : assettest::manifest().assets)
        collectCaptions(a.art, texts);
    size_t checked = 0;
    for (const std::string& text : texts) {
        for (char32_t cp : codePoints(text)) {
            // Line breaks and spaces have nothing to draw, so the font need not supply them.
            if (cp == U'\n' || cp == U' ')
                continue;
            // Counts characters with repeats, not distinct ones, to show below that the texts were
            // really gathered.
            ++checked;
            // A missing glyph does not stop the loop, so one run lists them all.
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
                << "no glyph for U+" << std::hex << static_cast<uint32_t>(cp) << " in \"" << text << "\"";
        }
    }
    EXPECT_GT(checked, 2000u);
    // The font has to be closed before TTF_Quit shuts the library down.
    TTF_CloseFont(font);
    TTF_Quit();
}
