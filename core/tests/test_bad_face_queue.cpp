// The mesher's queue of bad faces must hand faces out in exactly the order of the general map
// it replaces (CGAL's Double_map), ties included: that order decides the mesh.
#include <gtest/gtest.h>

#include <CGAL/Double_map.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "mesh/bad_face_queue.hpp"

namespace {

using tavrix::mesh::BadFaceQueue;

using tavrix::mesh::CornerLess;
using tavrix::mesh::QualityRank;
using Key = tavrix::mesh::Corners;
using Quality = tavrix::mesh::FaceQuality;

using Queue = BadFaceQueue<Key, CornerLess, int, Quality, QualityRank>;

// The queue with each item's number kept as the mesher keeps it in the face, with the general
// map's interface.
class Numbered {
public:
    explicit Numbered(std::size_t items) : number_(items, Queue::kNone) {}
    bool insert(int item, const Key& key, const Quality& q) {
        if (number_[item] != Queue::kNone) return false;
        number_[item] = queue_.insert(key, item, q);
        return true;
    }
    bool erase(int item) {
        if (number_[item] == Queue::kNone) return false;
        queue_.erase(number_[item]);
        number_[item] = Queue::kNone;
        return true;
    }
    int front() { return queue_.entry(queue_.front()).second; }
    void pop_front() {
        const std::uint32_t n = queue_.front();
        number_[queue_.entry(n).second] = Queue::kNone;
        queue_.erase(n);
    }
    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }

private:
    Queue queue_;
    std::vector<std::uint32_t> number_;
};

// The reference map keys items by their keys, as the mesher's map keys faces by their corners
// (the map builds its comparison itself, so the keys are reached through a global).
const std::vector<Key>* g_keys = nullptr;
struct ItemLess {
    bool operator()(int a, int b) const { return CornerLess{}((*g_keys)[a], (*g_keys)[b]); }
};

TEST(BadFaceQueue, EqualQualitiesComeOutInCornerOrder) {
    // With every quality equal, each face goes just before the queued face that follows it in
    // corner order, or last: the queue stays in corner order whatever the order of insertion.
    const std::vector<int> inserted = {3, 5, 1, 4, 0, 2};
    std::vector<Key> keys(6);
    for (int i = 0; i < 6; ++i) keys[i].c = {double(i), 0, 0, 0, 0, 0};
    Numbered queue(6);
    for (int i : inserted) ASSERT_TRUE(queue.insert(i, keys[i], Quality{0.5, 0.1}));
    EXPECT_FALSE(queue.insert(3, keys[3], Quality{0.5, 0.1}));
    for (int expected = 0; expected < 6; ++expected) {
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.front(), expected);
        queue.pop_front();
    }
    EXPECT_TRUE(queue.empty());
}

TEST(BadFaceQueue, WorstQualityFirst) {
    std::vector<Key> keys(4);
    for (int i = 0; i < 4; ++i) keys[i].c = {double(i), 0, 0, 0, 0, 0};
    Numbered queue(4);
    queue.insert(0, keys[0], Quality{0.5, 0.20});  // sharp
    queue.insert(1, keys[1], Quality{3.0, 1.00});  // far too large
    queue.insert(2, keys[2], Quality{0.9, 0.05});  // sharpest
    queue.insert(3, keys[3], Quality{1.5, 0.90});  // too large
    for (int expected : {1, 3, 2, 0}) {
        EXPECT_EQ(queue.front(), expected);
        queue.pop_front();
    }
    EXPECT_FALSE(queue.erase(1));
}

TEST(BadFaceQueue, RankOrdersAsTheQualities) {
    // Sizes on both sides of 1 (exactly 1 is not too large), sines from 0 up, repeated values.
    const std::vector<double> sizes = {0.0, 0.3, 1.0, std::nextafter(1.0, 2.0), 1.5, 1.5, 7.0, 1e300};
    const std::vector<double> sines = {0.0, 1e-300, 0.01, 0.25, 0.25, std::nextafter(0.25, 1.0), 1.0};
    std::vector<Quality> qualities;
    for (double size : sizes) {
        for (double sine : sines) qualities.push_back(Quality{size, sine});
    }
    for (const Quality& a : qualities) {
        for (const Quality& b : qualities) {
            const bool worse = a < b, better = b < a;
            EXPECT_EQ(QualityRank{}(a) < QualityRank{}(b), worse) << a.size << " " << a.sine2 << " / " << b.size << " " << b.sine2;
            EXPECT_EQ(QualityRank{}(a) == QualityRank{}(b), !worse && !better)
                << a.size << " " << a.sine2 << " / " << b.size << " " << b.sine2;
        }
    }
}

struct Mix {
    int keys;           // distinct items
    int steps;          // random operations
    int levels;         // distinct quality values: few make many ties
    int coordinate;     // coordinates drawn from 0 .. coordinate - 1: few make many equal prefixes
};

class BadFaceQueueAgainstMap : public ::testing::TestWithParam<Mix> {};

// Random insertions, removals and pops, the front compared after every step. Large runs split
// leaves and inner nodes, rebuild the tree and queue keys again that were taken out.
TEST_P(BadFaceQueueAgainstMap, SameFrontAfterEveryStep) {
    const Mix mix = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Key> keys(mix.keys);
        for (int i = 0; i < mix.keys; ++i) {
            for (int j = 0; j < 5; ++j) keys[i].c[j] = double(rng() % mix.coordinate);
            keys[i].c[5] = i;  // distinct keys, as distinct faces have
        }
        g_keys = &keys;
        CGAL::Double_map<int, Quality, ItemLess> map;
        Numbered queue(keys.size());
        for (int step = 0; step < mix.steps; ++step) {
            const unsigned op = rng() % 10;
            const int item = static_cast<int>(rng() % keys.size());
            if (op < 5) {
                const double level = double(rng() % mix.levels);
                const Quality q = rng() % 3 == 0 ? Quality{1.0 + level, 0.5} : Quality{0.5, level};
                ASSERT_EQ(map.insert(item, q), queue.insert(item, keys[item], q)) << "step " << step;
            } else if (op < 8) {
                ASSERT_EQ(map.erase(item), queue.erase(item)) << "step " << step;
            } else if (!map.empty()) {
                ASSERT_FALSE(queue.empty());
                map.pop_front();
                queue.pop_front();
            }
            ASSERT_EQ(map.size(), queue.size()) << "step " << step;
            if (!map.empty()) {
                ASSERT_EQ(map.front()->second, queue.front()) << "seed " << seed << " step " << step;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, BadFaceQueueAgainstMap,
                         ::testing::Values(Mix{50, 5000, 2, 3}, Mix{500, 20000, 4, 5}, Mix{3000, 60000, 8, 1000},
                                           Mix{30000, 300000, 3, 4}, Mix{30000, 300000, 100000, 1000000}));

}  // namespace
