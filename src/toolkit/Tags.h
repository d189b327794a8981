#pragma once
// Node tags that stand for an object of the game. Each family owns its own range of 10000, so a tag
// alone tells what a menu item stands for: generators 10000+, cases 20000+, powerup items 30000+
// (stage × 100 + phase), characters 40000+, photos 50000+. The decoders undo the builder of their
// own family only; they do not check which family a tag belongs to. Pure functions, any thread.

constexpr int makeGeneratorTag(int index) {
    return 10000 + index;
}
constexpr int getGeneratorIndexFromTag(int tag) {
    return tag - 10000;
}

constexpr int makeCaseTag(int index) {
    return 20000 + index;
}
constexpr int getCaseIndexFromTag(int tag) {
    return tag - 20000;
}

constexpr int makePowerupTag(int stage, int phase) {
    return 30000 + stage * 100 + phase;
}
/// The stage index is always decoded from a powerup tag; there is no stage tag of its own.
constexpr int getStageIndexFromTag(int tag) {
    return (tag - 30000) / 100;
}
constexpr int getPowerupPhaseFromTag(int tag) {
    return (tag - 30000) % 100;
}

constexpr int makeCharaTag(int index) {
    return 40000 + index;
}
constexpr int getCharaIndexFromTag(int tag) {
    return tag - 40000;
}

constexpr int makePhotoTag(int index) {
    return 50000 + index;
}
constexpr int getPhotoIndexFromTag(int tag) {
    return tag - 50000;
}
