// The photo viewer with the real desktop host shell in an embedded JVM: the banner goes while a
// photo is shown and comes back when it closes, and the share button hands the photo's text and
// portrait to the posting service, with no reward and no analytics event. The host's log
// (DATA_DIR/host-log.jsonl) shows what the game asked of it. Each test runs in its own process and
// so starts its own JVM.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/HostShell.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "support/DesktopHostFixture.h"
#include "toolkit/Texts.h"

using nlohmann::json;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

class PhotoViewerWithHost : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        RecordingTab::install(nullptr);
    }
    void TearDown() override {
        testsupport::expectNoCheckJniWarnings();
        HomeTest::TearDown();
        RecordingTab::uninstall();
    }
    /// Starts the host shell; go on only when it answers true.
    bool startHost() {
        testsupport::startDesktopHost(dir_.str());
        return testsupport::desktopHostStarted();
    }
    void play(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            hostAdvanceClock(1.0 / 60.0);
            frames(1);
        }
    }
    std::vector<json> hostLog(const std::string& kind) const {
        std::vector<json> lines;
        std::ifstream in(dir_.path() / "host-log.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("kind", "") == kind)
                lines.push_back(j);
        }
        return lines;
    }
    /// Whether the banner was last asked to show (false: hidden; no request at all: false).
    bool bannerShown() const {
        bool shown = false;
        for (const json& j : hostLog("ad")) {
            if (j.value("event", "") == "banner")
                shown = j.value("visible", false);
        }
        return shown;
    }
    engine::MenuItem* button(const std::string& image) const {
        for (engine::Node* n : findAll(image, home()->photos().getPhotoNode())) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(n))
                return item;
        }
        return nullptr;
    }
};

TEST_F(PhotoViewerWithHost, TheBannerGoesWhileAPhotoIsShownAndTheShareButtonPostsIt) {
    if (!startHost())
        return;
    startHome();
    play(3.5);  // the banner comes 3 s after the home scene
    ASSERT_TRUE(bannerShown());
    const size_t analyticsBefore = hostLog("analytics").size();

    home()->showPhoto(4);
    play(0.2);
    EXPECT_FALSE(bannerShown());
    tap(button("twitter_button.png"));
    play(0.5);
    const std::vector<json> posts = hostLog("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value("text", ""), getTextPhotoShare(4));
    EXPECT_EQ(posts[0].value("image", ""), getPhotoPortraitName(4));
    EXPECT_EQ(posts[0].value("link", "?"), "");
    EXPECT_TRUE(home()->photos().isShowing());
    EXPECT_EQ(hostLog("analytics").size(), analyticsBefore);

    tapAt(engine::Vec2(4, 1130));
    play(0.2);
    EXPECT_FALSE(home()->photos().isShowing());
    EXPECT_TRUE(bannerShown());
}

}  // namespace
