/*
 * Adapts the lifecycle interface to one application object by forwarding each call.
 */
#include "app/Lifecycle.h"

#include "scenes/GameApplication.h"

namespace app {

namespace {

class GameLifecycle final : public Lifecycle {
public:
    bool launch() override { return app_.applicationDidFinishLaunching(); }
    void enterBackground() override { app_.applicationDidEnterBackground(); }
    void enterForeground() override { app_.applicationWillEnterForeground(); }
    void videoAdEnded() override { app_.resumeAfterVideoAd(); }

private:
    // Held by value, so it is constructed before launch() is called and destroyed with the
    // lifecycle.
    GameApplication app_;
};

}  // namespace

std::unique_ptr<Lifecycle> makeGameLifecycle() {
    return std::make_unique<GameLifecycle>();
}

}  // namespace app
