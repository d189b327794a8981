#pragma once
// The running game behind the home scene: the order of a frame (host answers, the rules, the
// tabs, the enemy's attack rhythm, the counters, the tutorial), the one GameManagerDelegate
// (enemy visits, the end of a boost, the forecast and the replay of the time away become field
// actions, badges, music, saves and local notifications), the field's and the tabs' events that
// change the rules, and the away summary. It is no node: the scene owns it and draws everything.
//
// Ownership: made by the home scene, which outlives it; it holds a reference to the scene. While
// it exists it is GameManager's delegate (from start()); it unregisters itself when destroyed.
//
// Main thread only.

#include <cstdint>

#include "game/GameManager.h"

class HomeScene;

class HomeSession final : public GameManagerDelegate {
public:
    explicit HomeSession(HomeScene& scene);
    ~HomeSession();
    HomeSession(const HomeSession&) = delete;
    HomeSession& operator=(const HomeSession&) = delete;

    /// Becomes the delegate, and opens the away summary when there is something to tell.
    void start();
    /// One frame of dt seconds, in the game's order.
    void frame(float dt);

    // --- Events from the field and the tabs ---
    /// The enemy's blow landed; returns the heroes taken.
    uint64_t enemyAttacked();
    /// The player drove the enemy off; returns the bonus heroes.
    uint64_t enemyKilled();
    /// The powerup tab granted a share boost.
    void shareBoostGranted();

    // --- Away summary and local notifications ---
    /// One notification per forecast entry that has a text.
    void scheduleLocalNotifications();
    /// Opens the summary of the last replay of the time away, when there is something to tell.
    void procDialogOnEnterForeground();

    // --- GameManagerDelegate ---
    void appearEnemy(EnemyType type) override;
    void disappearEnemy() override;
    void shareBoostEnded() override;
    void predicated() override;
    void predicateRealized() override;
    void onEnterBackground(GameManager* manager) override;
    void onEnterForeground(GameManager* manager) override;

    float getEnemyAttackTimer() const { return enemyAttackTimer_; }

private:
    void updateEnemy(float dt);
    static void save();

    HomeScene& scene_;
    float enemyAttackTimer_ = 0;  // seconds until the enemy on the field attacks next
};
