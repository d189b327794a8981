#include "engine/backend/sdl/AlsaMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/backend/sdl/SdlAudio.h"

namespace {

size_t count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// On a machine without a sound card ALSA would print its dozen lines here; with one it opens
// quietly anyway. Either way the player reads no "ALSA lib" line.
TEST(AlsaMessages, OpeningTheAlsaDeviceSaysNothingOfAlsasOwn) {
    unsetenv("POMUTA_VERBOSE");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::testing::internal::CaptureStderr();
    { engine::SdlAudio audio(true); }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "ALSA lib"), 0u) << said;
    EXPECT_LE(count(said, "\n"), 1u) << "at most the one line that the game plays without sound:\n" << said;
}

TEST(AlsaMessages, PomutaVerboseKeepsAlsasDiagnostics) {
    const std::pair<std::optional<const char*>, bool> cases[] = {
        {std::nullopt, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true},
    };
    for (const auto& [value, wanted] : cases) {
        if (value)
            setenv("POMUTA_VERBOSE", *value, 1);
        else
            unsetenv("POMUTA_VERBOSE");
        EXPECT_EQ(engine::alsaDiagnosticsWanted(), wanted) << (value ? *value : "(unset)");
    }
    unsetenv("POMUTA_VERBOSE");
}

}  // namespace
