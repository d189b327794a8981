/*
 * Checks the two conversions between UTF-8 and UTF-16 that text goes through on its way to and
 * from Java. One table of inputs feeds both the decoding test and the round trip. Unpaired
 * surrogates get a test of their own, since decoding UTF-8 does not produce them.
 */
#include "engine/jni/JniUtf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// The number of replacements matters: E3 81 is a valid start cut short and gives one, while in E0
// 80 AF the 80 may not follow E0, so each byte gives its own.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", u""},
    {"ascii", "sbc", u"sbc"},
    {"japanese", "ぽむた", u"ぽむた"},
    {"emoji outside the BMP becomes a surrogate pair", "🐣x", u"\xD83D\xDC23x"},
    {"embedded NUL is kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"lone continuation byte", "a\x80z", u"a\xFFFDz"},
    {"truncated three-byte sequence is one replacement", "\xE3\x81", u"\xFFFD"},
    {"truncated sequence before ASCII", "\xE3\x81z", u"\xFFFDz"},
    {"overlong two-byte form", "\xC0\xAF", u"\xFFFD\xFFFD"},
    {"overlong three-byte form", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    {"invalid lead byte", "\xFF\xFE", u"\xFFFD\xFFFD"},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"mixed text with a bad byte", "ぽ\xFFむ", u"ぽ\xFFFDむ"},
};

TEST(JniUtf16, DecodesUtf8WithReplacementForInvalidBytes) {
    for (const auto& c : kUtf8Cases) {
        EXPECT_EQ(engine::utf8ToUtf16(c.utf8), c.utf16) << c.name;
    }
}

TEST(JniUtf16, EncodesValidUtf16BackToTheSameUtf8) {
    for (const auto& c : kUtf8Cases) {
        const std::u16string u = engine::utf8ToUtf16(c.utf8);
        // Compared as UTF-16, because invalid input bytes come back as an encoded U+FFFD rather
        // than as themselves.
        EXPECT_EQ(engine::utf8ToUtf16(engine::utf16ToUtf8(u)), u) << c.name;
    }
    EXPECT_EQ(engine::utf16ToUtf8(u"ぽむた🐣"), "ぽむた🐣");
}

TEST(JniUtf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(engine::utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(engine::utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(engine::utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");  // high surrogate at the end
    EXPECT_EQ(engine::utf16ToUtf8(u"\xD83D\xD83D\xDC23"), "\xEF\xBF\xBD🐣");
}

}  // namespace
