#pragma once
// The game's one purchase path between the screens and the rules: buy(item) checks and buys on
// the game's GameManager, saves at once (a purchase must not be lost to a crash; a save that
// fails after the tutorial is logged once, and the store tells the player that saving is off), and
// reports the purchase to analytics under its name. The screens only play the outcome: the
// sound, the dialog's shortage animation, their own buttons.
//
// Main thread only.

#include "toolkit/PurchaseItem.h"

PurchaseOutcome buy(const PurchaseItem& item);
