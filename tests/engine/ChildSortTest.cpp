#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// How a run changes the children between two looks at the draw order.
struct SortCase {
    const char* name;
    uint32_t seed;
    int children;
    int frames;
    int changesPerFrame;
    int zSpread;         // z values are drawn from [-zSpread, zSpread]
    int step;            // 0: any new z; otherwise z moves by at most this much
    int addRemoveEvery;  // 0: never; otherwise one child added and one removed every n frames
};

void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.name;
}

// The model of the order: children by local z, ties broken by when they last arrived (added or
// given a different z), the oldest first.
class Model {
public:
    void add(Node* n) { queue_.push_back(n); }
    void remove(Node* n) { queue_.erase(std::find(queue_.begin(), queue_.end(), n)); }
    void setZ(Node* n, int z) {
        if (n->getLocalZOrder() == z)
            return;
        remove(n);
        add(n);
    }
    std::vector<Node*> order() const {
        std::vector<Node*> out = queue_;
        std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        });
        return out;
    }
    const std::vector<Node*>& nodes() const { return queue_; }

private:
    std::vector<Node*> queue_;
};

class ChildSort : public enginetest::EngineTest, public ::testing::WithParamInterface<SortCase> {};
class ChildSortEdges : public enginetest::EngineTest {};

TEST_P(ChildSort, DrawOrderMatchesAStableSortByZAfterEveryFrame) {
    const SortCase& c = GetParam();
    std::mt19937 rng(c.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Node* parent = Node::create();
    scene->addChild(parent);
    Model model;
    auto addOne = [&] {
        Node* n = Node::create();
        parent->addChild(n, pick(-c.zSpread, c.zSpread));
        model.add(n);
    };
    for (int i = 0; i < c.children; ++i)
        addOne();
    ASSERT_EQ(parent->getSortedChildren(), model.order());

    for (int frame = 1; frame <= c.frames; ++frame) {
        for (int k = 0; k < c.changesPerFrame; ++k) {
            Node* n = model.nodes()[pick(0, static_cast<int>(model.nodes().size()) - 1)];
            int z = c.step == 0 ? pick(-c.zSpread, c.zSpread) : n->getLocalZOrder() + pick(-c.step, c.step);
            z = std::clamp(z, -c.zSpread, c.zSpread);
            model.setZ(n, z);
            if (pick(0, 1) == 0)
                n->setLocalZOrder(z);
            else
                parent->reorderChild(n, z);
        }
        if (c.addRemoveEvery != 0 && frame % c.addRemoveEvery == 0) {
            Node* gone = model.nodes()[pick(0, static_cast<int>(model.nodes().size()) - 1)];
            model.remove(gone);
            parent->removeChild(gone);
            addOne();
        }
        ASSERT_EQ(parent->getSortedChildren(), model.order()) << "frame " << frame;
        ASSERT_EQ(parent->getSortedChildren().size(), parent->getChildrenCount());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildSort,
    ::testing::Values(
        // A crowd walking: every child nudges its z a little each frame, as the field does.
        SortCase{"CrowdDrift", 11, 120, 60, 120, 1000, 3, 0},
        // Few distinct z values: most keys tie and the arrival order decides.
        SortCase{"ManyEqualKeys", 12, 80, 60, 40, 2, 1, 0},
        // Setting a z to the value it has, often: the child keeps its place among its equals.
        SortCase{"SameValueAgain", 13, 40, 40, 40, 1, 1, 0},
        // Whole reshuffles every frame, far past what a local repair can fix.
        SortCase{"FullShuffle", 14, 200, 20, 200, 100000, 0, 0},
        // A few children a frame jump anywhere in a wide range.
        SortCase{"FewLargeJumps", 15, 150, 40, 3, 50, 0, 0},
        // Children come and go between frames while the others drift.
        SortCase{"AddAndRemove", 16, 60, 80, 20, 30, 2, 1},
        // One child, and a handful: the edges of the loop.
        SortCase{"SingleChild", 17, 1, 10, 2, 3, 0, 0}, SortCase{"TwoChildrenTied", 18, 2, 30, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SortCase>& p) { return std::string(p.param.name); });

TEST_F(ChildSortEdges, ReversedChildrenAreSortedInOneFrame) {
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Node*> kids;
    for (int i = 0; i < 300; ++i) {
        kids.push_back(Node::create());
        parent->addChild(kids.back(), i);
    }
    ASSERT_EQ(parent->getSortedChildren(), kids);
    for (int i = 0; i < 300; ++i)
        kids[i]->setLocalZOrder(-i);
    std::reverse(kids.begin(), kids.end());
    EXPECT_EQ(parent->getSortedChildren(), kids);
}

TEST_F(ChildSortEdges, RemovedChildrenLeaveTheDrawOrderAtOnce) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 2);
    parent->addChild(b, 1);
    parent->addChild(c, 3);
    ASSERT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, a, c}));
    parent->removeChild(a);
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, c}));
    parent->addChild(Node::create(), 0);
    parent->removeAllChildren();
    EXPECT_TRUE(parent->getSortedChildren().empty());
}

}  // namespace
