// The refinement queue of bad faces: worst quality first, and among faces of equal quality the
// order that the mesher's general-purpose map (a map keyed by the faces' corner points, with a
// multiset of qualities beside it) gives them. That order decides which of two equally bad
// faces is split first, hence the mesh; this queue keeps it so that meshes stay the same,
// without the map's cost.
//
// The map inserts a face into its multiset with, as hint, the queued face that follows it in
// corner order (P). Worked through, the hinted insertion comes down to one rule for a face of
// quality k when faces of quality equal to k (the group G) are queued:
//   - P in G: just before P;
//   - P queued and worse than k: first in G;
//   - otherwise (no P, or P better than k): last in G.
// Without such faces the place follows from the quality alone. So the queue keeps the corner
// order in a B+ tree (only to find P), each group of equal quality as a list, and the groups in
// a binary heap by quality.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "mesh/mix_bits.hpp"

namespace tavrix::mesh {

// Keys in order, each with a number, for the first live key after a given one: a B+ tree with
// the keys in linked leaves. Keys are not taken out one by one: a removed key's number is
// overwritten with kDead where its leaf holds it, and the tree is rebuilt from its live keys
// once the dead ones are many (see `rebuild`). `Less::prefix(key)` is a number that never
// decreases along the order; nodes search those first, and keys only where prefixes are equal.
template <class Key, class Less>
class OrderedKeys {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint32_t kDead = UINT32_MAX - 1;

    // A leaf and a slot in it; leaf kNone is past the last key.
    struct Place {
        std::uint32_t leaf = kNone;
        std::uint32_t slot = 0;
    };

    const Key& key(Place p) const { return leaves_[p.leaf].keys[p.slot]; }
    std::uint32_t number(Place p) const { return leaves_[p.leaf].numbers[p.slot]; }
    void set_number(Place p, std::uint32_t n) { leaves_[p.leaf].numbers[p.slot] = n; }

    // Where `k` is or would go: the leaf it belongs in and its slot there (possibly one past the
    // leaf's last key). The path down is kept for `insert_at`.
    Place locate(const Key& k) {
        path_.clear();
        if (root_ == kNone) return {};
        std::uint32_t at = root_;
        for (int level = height_; level > 0; --level) {
            const std::uint32_t i = child_index(inner_[at], k);
            path_.push_back({at, i});
            at = inner_[at].child[i];
        }
        const Leaf& leaf = leaves_[at];
        const double p = Less::prefix(k);
        auto i = static_cast<std::uint32_t>(std::lower_bound(leaf.first, leaf.first + leaf.n, p) - leaf.first);
        while (i < leaf.n && leaf.first[i] == p && less_(leaf.keys[i], k)) ++i;
        return {at, i};
    }

    // The first key at or after a place, dead or alive (leaf kNone: none).
    Place at_or_after(Place p) const {
        while (p.leaf != kNone && p.slot >= leaves_[p.leaf].n) p = Place{leaves_[p.leaf].next, 0};
        return p;
    }

    // The first live key at or after a place.
    Place live_at_or_after(Place p) const {
        for (p = at_or_after(p); p.leaf != kNone; p = at_or_after(Place{p.leaf, p.slot + 1})) {
            if (number(p) != kDead) return p;
        }
        return p;
    }

    // Adds a key that is not present at the place `locate` gave for it, nothing changed since;
    // returns the leaf that holds it. When a leaf splits, `moved(number, leaf)` is told of each
    // live number that went to the new leaf.
    template <class Moved>
    std::uint32_t insert_at(Place at_place, const Key& k, std::uint32_t n, Moved&& moved) {
        if (root_ == kNone) {
            root_ = head_ = new_leaf();
            height_ = 0;
            path_.clear();
            at_place = {root_, 0};
        }
        const std::uint32_t at = at_place.leaf;
        const std::uint32_t slot = at_place.slot;
        Leaf* leaf = &leaves_[at];
        if (leaf->n < kLeaf) {
            put(*leaf, slot, k, n);
            return at;
        }
        // A full leaf splits in two halves; the right half's first key goes up.
        const std::uint32_t right = new_leaf();
        leaf = &leaves_[at];
        Leaf& r = leaves_[right];
        const std::uint32_t half = kLeaf / 2;
        std::copy(leaf->keys + half, leaf->keys + kLeaf, r.keys);
        std::copy(leaf->first + half, leaf->first + kLeaf, r.first);
        std::copy(leaf->numbers + half, leaf->numbers + kLeaf, r.numbers);
        r.n = kLeaf - half;
        leaf->n = half;
        r.next = leaf->next;
        leaf->next = right;
        for (std::uint32_t i = 0; i < r.n; ++i) {
            if (r.numbers[i] != kDead) moved(r.numbers[i], right);
        }
        std::uint32_t holder = at;
        if (slot <= half) {
            put(*leaf, slot, k, n);
        } else {
            put(r, slot - half, k, n);
            holder = right;
        }
        grow(r.keys[0], right);
        return holder;
    }

    // Marks the key numbered `n` in `leaf` dead.
    void kill(std::uint32_t leaf, std::uint32_t n) {
        Leaf& l = leaves_[leaf];
        *std::find(l.numbers, l.numbers + l.n, n) = kDead;
    }

    // The live keys and numbers in order.
    std::vector<std::pair<Key, std::uint32_t>> live() const {
        std::vector<std::pair<Key, std::uint32_t>> out;
        for (std::uint32_t at = root_ == kNone ? kNone : head_; at != kNone; at = leaves_[at].next) {
            const Leaf& l = leaves_[at];
            for (std::uint32_t i = 0; i < l.n; ++i) {
                if (l.numbers[i] != kDead) out.emplace_back(l.keys[i], l.numbers[i]);
            }
        }
        return out;
    }

    // A tree of the given keys (in order, none dead), leaves three quarters full so that the
    // next insertions seldom split them; `placed(number, leaf)` is told where each one is.
    template <class Placed>
    void rebuild(const std::vector<std::pair<Key, std::uint32_t>>& keys, Placed&& placed) {
        leaves_.clear();
        inner_.clear();
        path_.clear();
        root_ = head_ = kNone;
        height_ = 0;
        if (keys.empty()) return;
        constexpr std::uint32_t fill = kLeaf * 3 / 4;
        // Each node of the level being built, with the smallest key under it.
        std::vector<std::pair<std::uint32_t, Key>> level, above;
        for (std::size_t start = 0; start < keys.size(); start += fill) {
            const std::uint32_t at = new_leaf();
            Leaf& l = leaves_[at];
            const std::size_t end = std::min(keys.size(), start + fill);
            for (std::size_t i = start; i < end; ++i) {
                l.keys[l.n] = keys[i].first;
                l.first[l.n] = Less::prefix(keys[i].first);
                l.numbers[l.n] = keys[i].second;
                ++l.n;
                placed(keys[i].second, at);
            }
            if (!level.empty()) leaves_[level.back().first].next = at;
            level.emplace_back(at, keys[start].first);
        }
        head_ = level.front().first;
        constexpr std::uint32_t fan = kInner * 3 / 4;
        while (level.size() > 1) {
            above.clear();
            for (std::size_t start = 0; start < level.size(); start += fan) {
                const std::uint32_t at = new_inner();
                Inner& in = inner_[at];
                const std::size_t end = std::min(level.size(), start + fan);
                for (std::size_t i = start; i < end; ++i) {
                    if (i > start) {
                        in.keys[in.n - 1] = level[i].second;
                        in.first[in.n - 1] = Less::prefix(level[i].second);
                    }
                    in.child[in.n++] = level[i].first;
                }
                above.emplace_back(at, level[start].second);
            }
            level.swap(above);
            ++height_;
        }
        root_ = level.front().first;
    }

private:
    static constexpr std::uint32_t kLeaf = 16;
    static constexpr std::uint32_t kInner = 16;

    struct Leaf {
        std::uint32_t n = 0;
        std::uint32_t next = kNone;
        double first[kLeaf];  // the keys' prefixes, searched before the keys
        std::uint32_t numbers[kLeaf];
        Key keys[kLeaf];
    };
    // n children; key i is not greater than any key under child i + 1 and greater than every key
    // under child i.
    struct Inner {
        std::uint32_t n = 0;
        double first[kInner - 1];
        std::uint32_t child[kInner];
        Key keys[kInner - 1];
    };
    struct Step {
        std::uint32_t node, child;
    };

    std::uint32_t child_index(const Inner& in, const Key& k) const {
        const std::uint32_t m = in.n - 1;
        const double p = Less::prefix(k);
        auto i = static_cast<std::uint32_t>(std::lower_bound(in.first, in.first + m, p) - in.first);
        while (i < m && in.first[i] == p && !less_(k, in.keys[i])) ++i;
        return i;
    }

    static void put(Leaf& leaf, std::uint32_t slot, const Key& k, std::uint32_t n) {
        std::copy_backward(leaf.keys + slot, leaf.keys + leaf.n, leaf.keys + leaf.n + 1);
        std::copy_backward(leaf.first + slot, leaf.first + leaf.n, leaf.first + leaf.n + 1);
        std::copy_backward(leaf.numbers + slot, leaf.numbers + leaf.n, leaf.numbers + leaf.n + 1);
        leaf.keys[slot] = k;
        leaf.first[slot] = Less::prefix(k);
        leaf.numbers[slot] = n;
        ++leaf.n;
    }

    std::uint32_t new_leaf() {
        leaves_.emplace_back();
        return static_cast<std::uint32_t>(leaves_.size() - 1);
    }

    std::uint32_t new_inner() {
        inner_.emplace_back();
        return static_cast<std::uint32_t>(inner_.size() - 1);
    }

    // Hangs `right`, whose smallest key is `k`, beside the child the path went through, splitting
    // full nodes up to a new root.
    void grow(Key k, std::uint32_t right) {
        while (!path_.empty()) {
            const auto [node, i] = path_.back();
            path_.pop_back();
            if (inner_[node].n < kInner) {
                Inner& in = inner_[node];
                std::copy_backward(in.child + i + 1, in.child + in.n, in.child + in.n + 1);
                std::copy_backward(in.keys + i, in.keys + in.n - 1, in.keys + in.n);
                std::copy_backward(in.first + i, in.first + in.n - 1, in.first + in.n);
                in.child[i + 1] = right;
                in.keys[i] = k;
                in.first[i] = Less::prefix(k);
                ++in.n;
                return;
            }
            // A full node: the kInner + 1 children and kInner keys in order, split in two; the
            // middle key goes up.
            Key keys[kInner];
            std::uint32_t child[kInner + 1];
            {
                const Inner& in = inner_[node];
                std::copy(in.keys, in.keys + i, keys);
                keys[i] = k;
                std::copy(in.keys + i, in.keys + kInner - 1, keys + i + 1);
                std::copy(in.child, in.child + i + 1, child);
                child[i + 1] = right;
                std::copy(in.child + i + 1, in.child + kInner, child + i + 2);
            }
            const std::uint32_t sibling = new_inner();
            Inner& in = inner_[node];
            Inner& s = inner_[sibling];
            const std::uint32_t left_n = (kInner + 1) / 2;
            in.n = left_n;
            std::copy(child, child + left_n, in.child);
            std::copy(keys, keys + left_n - 1, in.keys);
            s.n = kInner + 1 - left_n;
            std::copy(child + left_n, child + kInner + 1, s.child);
            std::copy(keys + left_n, keys + kInner, s.keys);
            for (std::uint32_t j = 0; j + 1 < in.n; ++j) in.first[j] = Less::prefix(in.keys[j]);
            for (std::uint32_t j = 0; j + 1 < s.n; ++j) s.first[j] = Less::prefix(s.keys[j]);
            k = keys[left_n - 1];
            right = sibling;
        }
        const std::uint32_t top = new_inner();
        Inner& in = inner_[top];
        in.n = 2;
        in.child[0] = root_;
        in.child[1] = right;
        in.keys[0] = k;
        in.first[0] = Less::prefix(k);
        root_ = top;
        ++height_;
    }

    Less less_{};
    std::vector<Leaf> leaves_;
    std::vector<Inner> inner_;
    std::vector<Step> path_;
    std::uint32_t root_ = kNone;
    std::uint32_t head_ = kNone;  // the first leaf
    int height_ = 0;
};

// Group numbers by rank: open addressing with linear probing, deletion by shifting back the
// entries after it.
class RankIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    void clear() {
        slots_.clear();
        used_ = 0;
    }
    std::size_t size() const { return used_; }

    // Asks the processor for the slot where `find(rank)` starts, ahead of the call.
    void prefetch(std::uint64_t rank) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[home(rank)]);
    }

    std::uint32_t find(std::uint64_t rank) const {
        if (slots_.empty()) return kNone;
        for (std::size_t i = home(rank);; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (s.group == kNone) return kNone;
            if (s.rank == rank) return s.group;
        }
    }

    // Adds a rank that is not present.
    void add(std::uint64_t rank, std::uint32_t group) {
        if (2 * (used_ + 1) > slots_.size()) rehash(std::max<std::size_t>(64, 2 * slots_.size()));
        std::size_t i = home(rank);
        while (slots_[i].group != kNone) i = (i + 1) & mask();
        slots_[i] = Slot{rank, group};
        ++used_;
    }

    void remove(std::uint64_t rank) {
        if (slots_.empty()) return;
        std::size_t i = home(rank);
        while (true) {
            if (slots_[i].group == kNone) return;
            if (slots_[i].rank == rank) break;
            i = (i + 1) & mask();
        }
        // Entries after the hole that may not stay beyond it move into it.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & mask(); slots_[j].group != kNone; j = (j + 1) & mask()) {
            const std::size_t h = home(slots_[j].rank);
            const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (stays) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole].group = kNone;
        --used_;
    }

private:
    struct Slot {
        std::uint64_t rank = 0;
        std::uint32_t group = kNone;
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t rank) const { return mix_bits(rank) & mask(); }

    void rehash(std::size_t n) {
        std::vector<Slot> old(n);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old) {
            if (s.group != kNone) add(s.rank, s.group);
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The queue. Each queued item has a number, which its owner keeps to take it out again.
// `Rank` maps a quality to its place in the order, worst first: an unsigned 64-bit number,
// smaller for a worse quality, equal for qualities equal in that order.
template <class Key, class KeyLess, class Item, class Quality, class Rank>
class BadFaceQueue {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // A queued item, as the map's entries read: the quality, then the item.
    struct Entry {
        Quality first;
        Item second;
    };

    bool empty() const { return live_ == 0; }
    std::size_t size() const { return live_; }

    void clear() {
        keys_.rebuild({}, [](std::uint32_t, std::uint32_t) {});
        nodes_.clear();
        free_nodes_.clear();
        dead_nodes_.clear();
        groups_.clear();
        free_groups_.clear();
        group_of_.clear();
        heap_.clear();
        live_ = 0;
    }

    // The queued items, in no particular order.
    template <class F>
    void for_each(F&& f) const {
        for (const Node& n : nodes_) {
            if (n.group != kNone) f(n.entry.second);
        }
    }

    // Queues `item` under `key` and returns its number, or kNone when an item is queued under
    // that key already.
    std::uint32_t insert(const Key& key, const Item& item, const Quality& quality) {
        const std::uint64_t rank = Rank{}(quality);
        group_of_.prefetch(rank);  // fetched while the tree is searched
        const auto place = keys_.locate(key);
        const auto same = keys_.at_or_after(place);
        const bool taken = same.leaf != Keys::kNone && !KeyLess{}(key, keys_.key(same));
        if (taken && keys_.number(same) != Keys::kDead) return kNone;
        // The live item that follows in key order, read before the insertion moves it.
        const auto next = keys_.live_at_or_after(taken ? typename Keys::Place{same.leaf, same.slot + 1} : place);
        const std::uint32_t p = next.leaf != Keys::kNone ? keys_.number(next) : kNone;
        const std::uint32_t node = new_node(Node{Entry{quality, item}, 0, kNone, kNone, 0});
        if (taken) {
            // A removed item's key again: its slot takes the new number.
            keys_.set_number(same, node);
            nodes_[node].leaf = same.leaf;
        } else {
            nodes_[node].leaf =
                keys_.insert_at(place, key, node, [&](std::uint32_t n, std::uint32_t leaf) { nodes_[n].leaf = leaf; });
        }
        ++live_;
        const std::uint32_t found = group_of_.find(rank);
        if (found == kNone) {
            const std::uint32_t g = new_group();
            groups_[g].head = groups_[g].tail = node;
            groups_[g].count = 1;
            nodes_[node].group = g;
            group_of_.add(rank, g);
            heap_.push_back(HeapEntry{rank, g, groups_[g].generation});
            std::push_heap(heap_.begin(), heap_.end(), later);
            return node;
        }
        const std::uint32_t g = found;
        nodes_[node].group = g;
        ++groups_[g].count;
        if (p != kNone && nodes_[p].group == g) {
            link_before(node, p);
        } else if (p != kNone && Rank{}(nodes_[p].entry.first) < rank) {
            link_before(node, groups_[g].head);
        } else {
            link_after(node, groups_[g].tail);
        }
        return node;
    }

    // Takes out the item numbered `node`.
    void erase(std::uint32_t node) {
        keys_.kill(nodes_[node].leaf, node);
        unlink(node);
        dead_nodes_.push_back(node);
        --live_;
        // Once the items taken out outnumber the live ones, the tree is rebuilt from its live keys
        // and their numbers are freed.
        if (dead_nodes_.size() > live_ + 1024) {
            keys_.rebuild(keys_.live(), [&](std::uint32_t n, std::uint32_t leaf) { nodes_[n].leaf = leaf; });
            free_nodes_.insert(free_nodes_.end(), dead_nodes_.begin(), dead_nodes_.end());
            dead_nodes_.clear();
        }
    }

    // The number of the worst queued item; the queue must not be empty.
    std::uint32_t front() {
        while (!live(heap_.front())) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            heap_.pop_back();
        }
        return groups_[heap_.front().group].head;
    }

    const Entry& entry(std::uint32_t node) const { return nodes_[node].entry; }

private:
    using Keys = OrderedKeys<Key, KeyLess>;

    struct Node {
        Entry entry;
        std::uint32_t group;       // kNone once taken out
        std::uint32_t prev, next;  // within the group
        std::uint32_t leaf;        // the tree's leaf that holds the key
    };
    struct Group {
        std::uint32_t head = kNone, tail = kNone, count = 0;
        std::uint32_t generation = 0;  // counts the group's ends; its heap entries carry it
    };
    struct HeapEntry {
        std::uint64_t rank;
        std::uint32_t group;
        std::uint32_t generation;
    };

    // The heap's order: `a` comes out after `b` (groups have distinct ranks).
    static bool later(const HeapEntry& a, const HeapEntry& b) { return b.rank < a.rank; }

    bool live(const HeapEntry& e) const { return groups_[e.group].generation == e.generation; }

    // A number for a new item. Numbers of items taken out are given again only once the tree
    // has been rebuilt without them.
    std::uint32_t new_node(const Node& n) {
        if (!free_nodes_.empty()) {
            const std::uint32_t i = free_nodes_.back();
            free_nodes_.pop_back();
            nodes_[i] = n;
            return i;
        }
        nodes_.push_back(n);
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }

    std::uint32_t new_group() {
        if (!free_groups_.empty()) {
            const std::uint32_t g = free_groups_.back();
            free_groups_.pop_back();
            return g;
        }
        groups_.emplace_back();
        return static_cast<std::uint32_t>(groups_.size() - 1);
    }

    void link_before(std::uint32_t node, std::uint32_t at) { link_between(node, nodes_[at].prev, at); }
    void link_after(std::uint32_t node, std::uint32_t at) { link_between(node, at, nodes_[at].next); }

    // Puts a node of its group between `prev` and `next` (kNone: the group's end).
    void link_between(std::uint32_t node, std::uint32_t prev, std::uint32_t next) {
        Node& n = nodes_[node];
        Group& g = groups_[n.group];
        n.prev = prev;
        n.next = next;
        if (prev != kNone) nodes_[prev].next = node;
        else g.head = node;
        if (next != kNone) nodes_[next].prev = node;
        else g.tail = node;
    }

    // Takes a node out of its group; an emptied group is dropped, its heap entry left to expire.
    void unlink(std::uint32_t node) {
        Node& n = nodes_[node];
        const std::uint32_t gi = n.group;
        Group& g = groups_[gi];
        n.group = kNone;
        if (n.prev != kNone) nodes_[n.prev].next = n.next;
        else g.head = n.next;
        if (n.next != kNone) nodes_[n.next].prev = n.prev;
        else g.tail = n.prev;
        if (--g.count > 0) return;
        group_of_.remove(Rank{}(n.entry.first));
        ++g.generation;
        g.head = g.tail = kNone;
        free_groups_.push_back(gi);
        // Expired heap entries are swept once they outnumber the live groups.
        if (heap_.size() > 2 * group_of_.size() + 1024) {
            std::erase_if(heap_, [&](const HeapEntry& e) { return !live(e); });
            std::make_heap(heap_.begin(), heap_.end(), later);
        }
    }

    Keys keys_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> free_nodes_, dead_nodes_;
    std::vector<Group> groups_;
    std::vector<std::uint32_t> free_groups_;
    RankIndex group_of_;
    std::vector<HeapEntry> heap_;
    std::size_t live_ = 0;
};

// The mesher's measure of how bad a face is. Faces are refined largest (relative to the area
// limit) first, then sharpest first.
struct FaceQuality {
    double size = 0.0;   // area / largest area; above 1 means too large
    double sine2 = 1.0;  // squared sine of the smallest angle

    bool operator<(const FaceQuality& q) const {
        if (size > 1.0) return q.size > 1.0 ? size > q.size : true;
        if (q.size > 1.0) return false;
        return sine2 < q.sine2;
    }
};

// A face's corner points in its vertex order: (x0, y0, x1, y1, x2, y2).
struct Corners {
    std::array<double, 6> c;
};

// The mesher's order of queued faces: by first corner, then second, then third, each corner by
// x then y.
struct CornerLess {
    static bool less(const Corners& a, const Corners& b, int i) {
        return a.c[i] < b.c[i] || (a.c[i] == b.c[i] && a.c[i + 1] < b.c[i + 1]);
    }
    static bool same(const Corners& a, const Corners& b, int i) {
        return a.c[i] == b.c[i] && a.c[i + 1] == b.c[i + 1];
    }
    static double prefix(const Corners& a) { return a.c[0]; }
    bool operator()(const Corners& a, const Corners& b) const {
        if (less(a, b, 0)) return true;
        if (!same(a, b, 0)) return false;
        if (less(a, b, 2)) return true;
        return same(a, b, 2) && less(a, b, 4);
    }
};

// A quality's rank: too large faces first, the largest first, then the others by the sine of
// their smallest angle, the sharpest first; equal exactly for the qualities equal in that order
// (sizes above 1 compared, else sines). Both measures are never negative, and the bits of a
// non-negative double grow with its value.
struct QualityRank {
    std::uint64_t operator()(const FaceQuality& q) const {
        constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
        if (q.size > 1.0) return kTop - 1 - std::bit_cast<std::uint64_t>(q.size);
        return kTop | std::bit_cast<std::uint64_t>(q.sine2);
    }
};

}  // namespace tavrix::mesh
