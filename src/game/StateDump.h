#pragma once
// The game state as JSON, for the script driver's `state` command and for tests: every field of
// GameManager's data model under its own name, lists as arrays of objects with their field names,
// 64-bit counts as exact JSON integers. Main thread only.

#include <string>

class GameManager;

/// The state of getGameManager().
std::string dumpGameState();
/// The state of the given instance.
std::string dumpGameState(const GameManager& manager);
