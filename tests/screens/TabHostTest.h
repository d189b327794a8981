#pragma once
// The fixture of the tab tests that run the home scene with the real desktop host shell in an
// embedded JVM: the home tab is a recording stand-in, the host's clock follows the frames, and
// the host's log (DATA_DIR/host-log.jsonl) is read back per kind. Each test starts the host
// itself (startHost) and goes on only when it answers true.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/HostShell.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "support/DesktopHostFixture.h"

namespace screentest {

class TabWithHost : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        TabFactory::setBuilder(TabType::HOME, [] { return RecordingTab::create("home", nullptr); });
    }
    void TearDown() override {
        testsupport::expectNoCheckJniWarnings();
        HomeTest::TearDown();
        TabFactory::setBuilder(TabType::HOME, {});
    }
    /// Starts the host shell; go on only when it answers true.
    bool startHost() {
        testsupport::startDesktopHost(dir_.str());
        return testsupport::desktopHostStarted();
    }
    void set(const std::string& key, const std::string& value) { testsupport::setHost(key, value); }
    /// Frames with the host's clock moving along, as the script driver runs them.
    void play(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            hostAdvanceClock(1.0 / 60.0);
            frames(1);
        }
    }
    /// Ends the tutorial, starts the home scene and shows that tab.
    void showTab(TabType tab) {
        endTutorialAndSave();
        startHome();
        home()->changeTab(tab);
        play(0.1);
    }
    static engine::MenuItem* firstItem(engine::Menu* menu) {
        return menu == nullptr ? nullptr : dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    }
    /// Taps a button on screen and lets the dialog pop in.
    void press(engine::MenuItem* button) {
        ASSERT_NE(button, nullptr);
        tap(button);
        play(0.5);
    }

    std::vector<nlohmann::json> hostLog(const std::string& kind) const {
        return testsupport::readHostLog(dir_.path(), kind);
    }
    /// The argument lists of the analytics events of that name, in order.
    std::vector<nlohmann::json> analytics(const std::string& event) const {
        std::vector<nlohmann::json> args;
        for (const nlohmann::json& j : hostLog("analytics")) {
            if (j.value("event", "") == event)
                args.push_back(j["args"]);
        }
        return args;
    }
};

}  // namespace screentest
