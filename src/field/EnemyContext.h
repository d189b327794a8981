#pragma once
// What the enemy on the field asks of the field that hosts it: whether the field is paused (a
// paused field takes no taps on the enemy), and the three moments of a visit (the blow landed,
// the player drove it off, it is about to go). The home field implements it.
//
// The host outlives the enemy's calls: it ends the enemy before it goes itself. Main thread only.

class EnemyObject;

class EnemyContext {
public:
    virtual bool isPausingLayer() const = 0;
    virtual void enemyAttackdCallback() = 0;
    virtual void enemyKillCallback() = 0;
    /// The enemy leaves the field now; the host forgets its pointer.
    virtual void enemyObjectWillReleaseCallback(EnemyObject* enemy) = 0;

protected:
    ~EnemyContext() = default;
};
