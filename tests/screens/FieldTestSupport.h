#pragma once
// What the field tests share: the real home scene with the real home field and stage views, and
// short ways to reach the field's nodes.

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "field/EnemyObject.h"
#include "field/HeroObject.h"
#include "field/HomeLayer.h"
#include "field/StageLayer.h"
#include "scenes/HomeScene.h"
#include "scenes/TabFactory.h"
#include "screens/ScreenTestSupport.h"

namespace screentest {

class FieldTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The powerup and status tabs are someone else's; the field is what is under test.
        TabFactory::setBuilder(TabType::POWERUP, [] { return static_cast<BaseLayer*>(nullptr); });
        TabFactory::setBuilder(TabType::STATUS, [] { return static_cast<BaseLayer*>(nullptr); });
        TabFactory::setBuilder(TabType::HOME, {});
        resetGame(TUTORIAL_STATE_ENDED);
    }
    void TearDown() override {
        HomeTest::TearDown();
        // Leave the shared game state as a first run finds it, for the tests that come after.
        resetGame(TUTORIAL_STATE_STEP0);
        TabFactory::setBuilder(TabType::POWERUP, {});
        TabFactory::setBuilder(TabType::STATUS, {});
    }

    /// The shared game state as a fresh store loads it, at the given tutorial state (the state of
    /// an earlier test must not leak into this one).
    static void resetGame(TutorialState tutorial) {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("tutorialState", TUTORIAL_STATE_ENDED);
        getSaveManager()->load();
        store->setIntegerForKey("tutorialState", static_cast<int>(tutorial));
        getSaveManager()->load();
        getGameManager()->clearAppearingEnemyInfo();
        getGameManager()->seedRandom(11);
    }

    HomeLayer* field() const { return dynamic_cast<HomeLayer*>(home()->tabs().homeLayer()); }
    StageLayer* stage(int i) const { return field()->getStageLayer(i); }
    EnemyObject* enemy() const { return field()->getEnemy(); }

    int countTag(int tag) const {
        int n = 0;
        for (engine::Node* c : field()->getHeroNode()->getChildren())
            n += c->getTag() == tag ? 1 : 0;
        return n;
    }
    int heroCount() const {
        int n = 0;
        for (engine::Node* c : field()->getHeroNode()->getChildren())
            n += dynamic_cast<HeroObject*>(c) != nullptr ? 1 : 0;
        return n;
    }
    /// Brings an enemy onto the field through the simulation, as the schedule would.
    void bringEnemy() {
        ASSERT_TRUE(getGameManager()->forceAppearEnemy());
        ASSERT_NE(enemy(), nullptr);
    }
    /// Labels on the home background whose text starts with `prefix`.
    std::vector<engine::Label*> floatingLabels(const std::string& prefix) const {
        std::vector<engine::Label*> found;
        for (engine::Node* c : field()->getHomeBackground()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(c);
            if (label != nullptr && label->getString().rfind(prefix, 0) == 0)
                found.push_back(label);
        }
        return found;
    }
    /// Taps the enemy's sprite where it stands now.
    void tapEnemy() {
        engine::Sprite* s = enemy()->getTopNode();
        const engine::Rect box = s->getWorldBoundingBox();
        tapAt(engine::Vec2(box.getMidX(), box.getMidY()));
    }
};

}  // namespace screentest
