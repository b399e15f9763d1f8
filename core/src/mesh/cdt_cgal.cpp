// The triangulator of cdt.hpp on CGAL's constrained Delaunay triangulation and Delaunay
// mesher. This is the only file that includes CGAL.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/hilbert_sort.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh/bad_face_queue.hpp"
#include "mesh/cdt.hpp"
#include "tavrix/format.hpp"

namespace tavrix::mesh {
namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;

// A constraint edge too short for its split point to differ from its ends in floating point.
struct UnsplittableEdge {};

// A face so flat that its circumcentre overflows: no refinement point exists for it.
struct FlatFace {};

// More places for faces than their 32-bit stamps can order.
struct TooManyFaces {};

// The kernel with one construction guarded. Splitting a constraint edge at a sharp corner
// doubles a vector from the corner until it reaches the edge's midpoint; when the two ends of
// the edge are adjacent floating-point numbers the midpoint rounds onto an end, the vector is
// zero and the doubling would never end. Scaling to a zero or non-finite vector is refused.
struct K : Epick {
    struct Construct_scaled_vector_2 {
        Epick::Vector_2 operator()(const Epick::Vector_2& v, const Epick::FT& s) const {
            const double x = v.x() * s, y = v.y() * s;
            if (!std::isfinite(x) || !std::isfinite(y) || (x == 0.0 && y == 0.0)) throw UnsplittableEdge{};
            return Epick::Vector_2(x, y);
        }
    };
    Construct_scaled_vector_2 construct_scaled_vector_2_object() const { return {}; }

    // The circumcentre of a face whose corners are almost collinear is far away or not a
    // number; the exact predicates cannot take a non-finite point (converting it to an exact
    // number aborts), so such a refinement point is refused.
    struct Construct_circumcenter_2 {
        template <class... Points>
        Epick::Point_2 operator()(const Points&... points) const {
            const Epick::Point_2 c = Epick().construct_circumcenter_2_object()(points...);
            if (!std::isfinite(c.x()) || !std::isfinite(c.y())) throw FlatFace{};
            return c;
        }
    };
    Construct_circumcenter_2 construct_circumcenter_2_object() const { return {}; }
};
// A vertex of the mesher: its point and one number of our own, which holds, until the result
// is read out, the index of the point as given for a ring point or seed (kNotGiven for a vertex
// that refinement added: the triangulation holds points relative to the local origin, and
// moving a given one back could round), then its number in the result. Refinement visits
// vertices in no local order, so a vertex is kept to 32 bytes, aligned to them, two to a cache
// line.
constexpr std::uint32_t kNotGiven = UINT32_MAX;
template <class Vb>
class alignas(32) MeshVertexBase : public Vb {
public:
    using Vb::Vb;
    template <class Tds2>
    struct Rebind_TDS {
        using Other = MeshVertexBase<typename Vb::template Rebind_TDS<Tds2>::Other>;
    };

    std::uint32_t given() const { return slot_; }
    void set_given(std::uint32_t index) { slot_ = index; }
    std::uint32_t number() const { return slot_; }
    void set_number(std::uint32_t n) { slot_ = n; }

private:
    std::uint32_t slot_ = kNotGiven;
};
using VertexBase = MeshVertexBase<CGAL::Triangulation_vertex_base_2<K>>;
// A face of the mesher: whether it lies in the domain being meshed, its stamp (below), and one
// number of our own that serves two stages in turn: while the domain is marked, the face's
// count of constraint crossings from the unbounded face or its part number (-1: not yet
// reached); during refinement, its number in the queue of bad faces (kNotQueued: not queued),
// so that the queue takes it out without searching for it. Refinement visits faces in no local
// order and waits on memory for most of them, so a face is kept within one cache line: 64
// bytes, aligned to them. (The library's own mesh face bases take 96 bytes: a 64-bit time
// stamp, and a face and flag that only its Voronoi diagrams use.)
constexpr std::uint32_t kNotQueued = UINT32_MAX;
template <class Fb>
class alignas(64) MeshFaceBase : public Fb {
public:
    using Fb::Fb;
    MeshFaceBase() = default;
    // A copy is another face, not marked and not queued, with the same stamp, as the library's
    // own faces are copied (the triangulation copies faces as its dimension grows).
    MeshFaceBase(const MeshFaceBase& other) : Fb(other), stamp_(other.stamp_), in_domain_(other.in_domain_) {}
    MeshFaceBase& operator=(const MeshFaceBase& other) {
        Fb::operator=(other);
        stamp_ = other.stamp_;
        in_domain_ = other.in_domain_;
        return *this;
    }
    template <class Tds2>
    struct Rebind_TDS {
        using Other = MeshFaceBase<typename Fb::template Rebind_TDS<Tds2>::Other>;
    };

    bool is_in_domain() const { return in_domain_; }
    void set_in_domain(bool b) { in_domain_ = b; }

    int& info() { return mark_; }
    int info() const { return mark_; }
    std::uint32_t queue_number() const { return static_cast<std::uint32_t>(mark_); }
    void set_queue_number(std::uint32_t n) { mark_ = static_cast<int>(n); }

    // The stamp orders face handles: the triangulation's edge iterator visits each edge from
    // the earlier of its two faces, so meshes must not depend on where faces lie in memory. The
    // library's containers stamp a place in a block when it is first used and leave the stamp
    // there when its face is erased; the face built there next keeps it, as the library's own
    // mesh faces do (their constructors leave the stamp alone too). Kept in 32 bits: a stamp
    // beyond them ends refinement.
    using Has_timestamp = CGAL::Tag_true;
    std::size_t time_stamp() const { return stamp_ == kNoStamp ? std::size_t(-1) : stamp_; }
    void set_time_stamp(const std::size_t& stamp) {
        if (stamp != std::size_t(-1) && stamp >= kNoStamp) throw TooManyFaces{};
        stamp_ = stamp == std::size_t(-1) ? kNoStamp : static_cast<std::uint32_t>(stamp);
    }

private:
    static constexpr std::uint32_t kNoStamp = UINT32_MAX;
    std::uint32_t stamp_;  // not set by the constructors: see above
    int mark_ = -1;  // -1 is also kNotQueued
    bool in_domain_ = false;
};
using FaceBase =
    MeshFaceBase<CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_2<K>>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// A constraint crossing another one would need a constructed intersection point: CGAL
// throws instead, and the crossing comes back as an error.
using CdtBase =
    CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;
using CgalPoint = K::Point_2;

// A refinement point that cannot be inserted without breaking the triangulation.
struct UnsafeRefinementPoint {
    tavrix::Point p;  // in the caller's coordinates
};

// The constrained triangulation, with one guard on the step through which refinement inserts
// every vertex. The predicates are exact but the refinement points (circumcentres, splits of
// constraint edges) are rounded constructions: near a slit or spike thinner than that
// rounding, a point meant to split an edge or to fill a cavity can land on or beyond one of
// the cavity's edges, even beyond a neighbouring constraint. Re-triangulating the cavity as a
// fan from such a point makes flat or inverted faces and unlinks neighbours, and the next
// walk through the triangulation follows a null face. So before the cavity is replaced, the
// point must lie strictly inside it (exactly: strictly left of every boundary edge, walked
// with the cavity on its left); otherwise refinement stops with an error instead.
class Cdt : public CdtBase {
public:
    // The local origin: the triangulation holds points less this, so that its rounded
    // constructions keep the section's own precision wherever it is drawn.
    tavrix::Point origin;

    CgalPoint local(const tavrix::Point& p) const { return CgalPoint(p.x - origin.x, p.y - origin.y); }
    tavrix::Point global(const CgalPoint& p) const { return tavrix::Point{p.x() + origin.x, p.y() + origin.y}; }
    tavrix::Point global(const Vertex_handle& v) const {
        return v->given() != kNotGiven ? given_[v->given()] : global(v->point());
    }

    // Inserts a given point, remembering it as given (a point equal to a vertex given before
    // replaces it, as the last word).
    Vertex_handle insert_given(const tavrix::Point& p, Face_handle hint) {
        const CgalPoint q = local(p);
        reach_ = std::fmax(reach_, std::fmax(std::fabs(q.x()), std::fabs(q.y())));
        const Vertex_handle v = insert(q, hint);
        if (v->given() == kNotGiven) {
            v->set_given(static_cast<std::uint32_t>(given_.size()));
            given_.push_back(p);
        } else {
            given_[v->given()] = p;
        }
        return v;
    }

    template <class EdgeIt, class FaceIt>
    Vertex_handle star_hole(const CgalPoint& p, EdgeIt edge_begin, EdgeIt edge_end, FaceIt face_begin,
                            FaceIt face_end) {
        // The boundary edges must also follow one another round the cavity counter-clockwise
        // (each starts where the one before ends), which is how the fan links the new faces.
        std::size_t edges = 0;
        Vertex_handle first, previous_end;
        for (EdgeIt e = edge_begin; e != edge_end; ++e, ++edges) {
            // A boundary edge is given from the face outside the cavity, which lies on its left.
            const Face_handle outside = e->first;
            const Vertex_handle a = outside->vertex(cw(e->second));
            const Vertex_handle b = outside->vertex(ccw(e->second));
            if (edges == 0) first = a;
            else if (a != previous_end) throw UnsafeRefinementPoint{global(p)};
            previous_end = b;
            if (is_infinite(a) || is_infinite(b)) continue;
            if (orientation(a->point(), b->point(), p) != CGAL::LEFT_TURN) throw UnsafeRefinementPoint{global(p)};
            // An edge this short relative to the coordinates would be resolved by a few units in
            // their last place: its elements' shape, and their stiffness, would be rounding.
            if (CGAL::squared_distance(a->point(), p) < min_spacing2()) throw UnsafeRefinementPoint{global(p)};
        }
        if (edges > 0 && previous_end != first) throw UnsafeRefinementPoint{global(p)};
        // The cavity must also be a disk with every vertex on its boundary: a triangulated disk
        // of F faces and B boundary edges has (F - B + 2) / 2 inner vertices, which the fan would
        // leave without a face. (A point beyond the true conflict zone can make such a cavity.)
        // And its faces must be distinct, none of them outside an edge of its boundary: near a
        // flat configuration the search for the cavity can come back to faces it has taken.
        zone_.clear();
        for (FaceIt f = face_begin; f != face_end; ++f) zone_.push_back(&**f);
        const std::size_t faces = zone_.size();
        std::sort(zone_.begin(), zone_.end());
        if (edges < 3 || faces + 2 != edges || std::adjacent_find(zone_.begin(), zone_.end()) != zone_.end()) {
            throw UnsafeRefinementPoint{global(p)};
        }
        for (EdgeIt e = edge_begin; e != edge_end; ++e) {
            if (std::binary_search(zone_.begin(), zone_.end(), &*e->first)) throw UnsafeRefinementPoint{global(p)};
        }
        return CdtBase::star_hole(p, edge_begin, edge_end, face_begin, face_end);
    }

    // The cavity of a refinement point: the faces whose circumcircle holds it, found depth
    // first from the face that contains it, and the edges around them. The same search, in the
    // same order, as the library's (so the same cavity, listed alike), with one difference:
    // on entering a face it asks the processor for the two faces it will test next, so that the
    // second arrives while the first one's branch is searched. Refinement jumps across the mesh
    // from one bad face to the next, and these faces are rarely in cache.
    template <class OutputItFaces, class OutputItBoundaryEdges>
    std::pair<OutputItFaces, OutputItBoundaryEdges> get_conflicts_and_boundary(
        const CgalPoint& p, OutputItFaces fit, OutputItBoundaryEdges eit, Face_handle start = Face_handle()) const {
        int li;
        Locate_type lt;
        const Face_handle fh = locate(p, lt, li, start);
        if (lt != FACE && lt != EDGE && lt != OUTSIDE_CONVEX_HULL) return {fit, eit};
        *fit++ = fh;
        for (int i = 0; i < 3; ++i) __builtin_prefetch(&*fh->neighbor(i));
        std::pair<OutputItFaces, OutputItBoundaryEdges> pit{fit, eit};
        for (int i = 0; i < 3; ++i) pit = propagate_conflicts(p, fh, i, pit);
        return pit;
    }

    // Tests the face across edge i of `fh` and, while faces conflict, their other two sides.
    template <class OutputItFaces, class OutputItBoundaryEdges>
    std::pair<OutputItFaces, OutputItBoundaryEdges> propagate_conflicts(
        const CgalPoint& p, Face_handle fh, int i, std::pair<OutputItFaces, OutputItBoundaryEdges> pit) const {
        std::vector<std::pair<Face_handle, int>>& stack = conflict_stack_;
        const std::size_t bottom = stack.size();
        stack.emplace_back(fh, i);
        while (stack.size() > bottom) {
            const auto [f, k] = stack.back();
            stack.pop_back();
            const Face_handle fn = f->neighbor(k);
            if (f->is_constrained(k) || !test_conflict(p, fn)) {
                *(pit.second)++ = Edge(fn, fn->index(f));
                continue;
            }
            *(pit.first)++ = fn;
            const int j = fn->index(f);
            __builtin_prefetch(&*fn->neighbor(ccw(j)));
            __builtin_prefetch(&*fn->neighbor(cw(j)));
            stack.emplace_back(fn, cw(j));
            stack.emplace_back(fn, ccw(j));
        }
        return pit;
    }

private:
    // The smallest distance at which a refinement point may lie from a vertex: 2^-36 of the
    // largest local coordinate given, some 2^16 units in the last place of the coordinates.
    double min_spacing2() const {
        const double d = reach_ * 0x1p-36;
        return d * d;
    }

    mutable std::vector<std::pair<Face_handle, int>> conflict_stack_;  // reused from search to search
    double reach_ = 0.0;  // the largest magnitude of a given point's local coordinates
    std::vector<tavrix::Point> given_;  // the given points, as given
    std::vector<const void*> zone_;     // the cavity's faces, reused from insertion to insertion
};

static_assert(sizeof(Cdt::Face) == 64);
static_assert(sizeof(Cdt::Vertex) == 32);

using VertexHandle = Cdt::Vertex_handle;
using FaceHandle = Cdt::Face_handle;

}  // namespace
}  // namespace tavrix::mesh

namespace CGAL {

// The mesher's queue of bad faces, for this file's faces and qualities: the same faces in the
// same order as the general map, each face holding its number in the queue.
template <class DirectCompare, class ReverseCompare>
class Double_map<tavrix::mesh::FaceHandle, tavrix::mesh::FaceQuality, DirectCompare, ReverseCompare> {
    using Face = tavrix::mesh::FaceHandle;
    using Quality = tavrix::mesh::FaceQuality;
    using Corners = tavrix::mesh::Corners;
    using Queue = tavrix::mesh::BadFaceQueue<Corners, tavrix::mesh::CornerLess, Face, Quality,
                                             tavrix::mesh::QualityRank>;

    static Corners corners(const Face& f) {
        Corners out;
        for (int i = 0; i < 3; ++i) {
            out.c[2 * i] = f->vertex(i)->point().x();
            out.c[2 * i + 1] = f->vertex(i)->point().y();
        }
        return out;
    }

public:
    // Declared for the mesher's debugging iterators, which are never used.
    using Direct_entry = std::pair<Face, Quality>;
    using const_iterator = const Direct_entry*;
    using size_type = std::size_t;

    bool empty() const { return queue_.empty(); }
    size_type size() const { return queue_.size(); }

    void clear() {
        queue_.for_each([](const Face& f) { f->set_queue_number(tavrix::mesh::kNotQueued); });
        queue_.clear();
    }

    // False when the face is queued already.
    bool insert(const Face& face, const Quality& quality) {
        if (face->queue_number() != tavrix::mesh::kNotQueued) return false;
        const std::uint32_t number = queue_.insert(corners(face), face, quality);
        // Another face with the same corners is queued: that cannot happen in a triangulation,
        // and the general map leaves it queued alone too.
        if (number == Queue::kNone) return true;
        face->set_queue_number(number);
        return true;
    }

    bool erase(const Face& face) {
        if (face->queue_number() == tavrix::mesh::kNotQueued) return false;
        queue_.erase(face->queue_number());
        face->set_queue_number(tavrix::mesh::kNotQueued);
        return true;
    }

    const typename Queue::Entry* front() { return &queue_.entry(queue_.front()); }

    void pop_front() {
        const std::uint32_t number = queue_.front();
        queue_.entry(number).second->set_queue_number(tavrix::mesh::kNotQueued);
        queue_.erase(number);
    }

private:
    Queue queue_;
};

}  // namespace CGAL

namespace tavrix::mesh {
namespace {

// Largest area and radius-edge ratio. A face too large is refined whatever the cost (it
// may split protected small-angle clusters); a face too sharp only when that is safe.
class Criteria {
public:
    using Quality = FaceQuality;

    class Is_bad {
    public:
        Is_bad(double max_area, double min_sine2) : max_area_(max_area), min_sine2_(min_sine2) {}

        CGAL::Mesh_2::Face_badness operator()(const Quality& q) const {
            if (q.size > 1.0) return CGAL::Mesh_2::IMPERATIVELY_BAD;
            if (q.sine2 < min_sine2_) return CGAL::Mesh_2::BAD;
            return CGAL::Mesh_2::NOT_BAD;
        }

        CGAL::Mesh_2::Face_badness operator()(const FaceHandle& fh, Quality& q) const {
            const CgalPoint& pa = fh->vertex(0)->point();
            const CgalPoint& pb = fh->vertex(1)->point();
            const CgalPoint& pc = fh->vertex(2)->point();
            const double abx = pb.x() - pa.x(), aby = pb.y() - pa.y();
            const double acx = pc.x() - pa.x(), acy = pc.y() - pa.y();
            const double twice_area = std::fabs(abx * acy - aby * acx);
            q.size = 0.0;
            q.sine2 = 1.0;
            if (max_area_ > 0.0 && std::isfinite(max_area_)) {
                q.size = 0.5 * twice_area / max_area_;
                if (q.size > 1.0) return CGAL::Mesh_2::IMPERATIVELY_BAD;
            }
            if (!(min_sine2_ > 0.0)) return CGAL::Mesh_2::NOT_BAD;
            const double bcx = pc.x() - pb.x(), bcy = pc.y() - pb.y();
            const double a = bcx * bcx + bcy * bcy;  // squared edge lengths
            const double b = acx * acx + acy * acy;
            const double c = abx * abx + aby * aby;
            // The smallest angle lies between the two longest edges: sin = 2 area / (l1 l2).
            double longest = a, middle = b;
            if (middle > longest) std::swap(longest, middle);
            if (c > longest) {
                middle = longest;
                longest = c;
            } else if (c > middle) {
                middle = c;
            }
            q.sine2 = twice_area * twice_area / (longest * middle);
            return q.sine2 < min_sine2_ ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

    private:
        double max_area_;
        double min_sine2_;
    };

    Criteria(double max_area, double max_radius_edge_ratio)
        : max_area_(max_area),
          // R / l_min = 1 / (2 sin(smallest angle)), so R / l_min <= B is sin² >= 1 / (4 B²).
          min_sine2_(max_radius_edge_ratio > 0.0 ? 0.25 / (max_radius_edge_ratio * max_radius_edge_ratio) : 0.0) {}

    Is_bad is_bad_object() const { return Is_bad(max_area_, min_sine2_); }

private:
    double max_area_;
    double min_sine2_;
};

using Mesher = CGAL::Delaunay_mesher_2<Cdt, Criteria>;

// Why a coordinate is refused, or nullptr.
const char* refusal(double v) {
    if (std::isnan(v)) return "NAN";
    const double a = std::fabs(v);
    if (a > kLargestCoordinate) return "TooLarge";
    if (a != 0.0 && a < kSmallestCoordinate) return "TooSmall";
    return nullptr;
}

const char* refusal(const Point& p) {
    if (const char* why = refusal(p.x)) return why;
    return refusal(p.y);
}

// Even-odd parity from the unbounded face: the faces reached from it without crossing a
// constraint are at level 0, those across one constraint edge at level 1, and so on.
void number_crossings(Cdt& cdt) {
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
    std::deque<Cdt::Edge> border;
    std::vector<FaceHandle> stack;
    auto flood = [&](FaceHandle start, int level) {
        start->info() = level;
        stack.push_back(start);
        while (!stack.empty()) {
            const FaceHandle fh = stack.back();
            stack.pop_back();
            for (int i = 0; i < 3; ++i) {
                const FaceHandle nb = fh->neighbor(i);
                if (nb->info() != -1) continue;
                if (fh->is_constrained(i)) {
                    border.emplace_back(fh, i);
                } else {
                    nb->info() = level;
                    stack.push_back(nb);
                }
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const Cdt::Edge e = border.front();
        border.pop_front();
        const FaceHandle nb = e.first->neighbor(e.second);
        if (nb->info() == -1) flood(nb, e.first->info() + 1);
    }
}

// Marks each part (faces joined across edges that are not constraints) in or out of the
// domain as `refine_part` answers for its best-conditioned face; the part joined to the
// unbounded face is out. Face infos are left holding part numbers.
void mark_parts(Cdt& cdt, const std::function<bool(Point)>& refine_part) {
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
    std::vector<FaceHandle> stack, members;
    int next = 0;
    for (auto start = cdt.all_faces_begin(); start != cdt.all_faces_end(); ++start) {
        if (start->info() != -1) continue;
        const int part = next++;
        start->info() = part;
        stack.push_back(start);
        members.clear();
        bool unbounded = false;
        double best_clearance = -1.0;
        Point best_centroid;
        while (!stack.empty()) {
            const FaceHandle fh = stack.back();
            stack.pop_back();
            members.push_back(fh);
            if (cdt.is_infinite(fh)) {
                unbounded = true;
            } else {
                const CgalPoint& a = fh->vertex(0)->point();
                const CgalPoint& b = fh->vertex(1)->point();
                const CgalPoint& c = fh->vertex(2)->point();
                // The centroid lies 2 area / (3 l) from an edge of length l: nearest to the longest.
                const double twice_area =
                    std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
                const double longest = std::sqrt(std::fmax(
                    CGAL::squared_distance(a, b), std::fmax(CGAL::squared_distance(b, c), CGAL::squared_distance(c, a))));
                const double clearance = twice_area / (3.0 * longest);
                if (clearance > best_clearance) {
                    best_clearance = clearance;
                    best_centroid = cdt.global(CgalPoint((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0));
                }
            }
            for (int i = 0; i < 3; ++i) {
                const FaceHandle nb = fh->neighbor(i);
                if (fh->is_constrained(i) || nb->info() != -1) continue;
                nb->info() = part;
                stack.push_back(nb);
            }
        }
        const bool inside = !unbounded && best_clearance >= 0.0 && refine_part(best_centroid);
        for (const FaceHandle& fh : members) fh->set_in_domain(inside);
    }
}

// Marks the faces that refinement works on. Without exclusion or a part classifier, the
// convex hull is made a constraint so that the whole hull is a domain bounded by
// constraints, which the mesher needs: a circumcentre beyond the hull then splits a hull
// edge instead of growing the hull. (With a classifier every domain part is bounded by
// constraints already.)
void mark_domain(Cdt& cdt, const Refinement& refinement) {
    if (!refinement.exclude_outer && refinement.refine_part) {
        mark_parts(cdt, refinement.refine_part);
        return;
    }
    if (refinement.exclude_outer) {
        number_crossings(cdt);
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
            f->set_in_domain(!cdt.is_infinite(f) && f->info() % 2 == 1);
        }
        return;
    }
    std::vector<std::pair<VertexHandle, VertexHandle>> hull;
    auto circ = cdt.incident_faces(cdt.infinite_vertex()), end = circ;
    do {
        const int i = circ->index(cdt.infinite_vertex());
        if (!circ->is_constrained(i)) hull.emplace_back(circ->vertex(Cdt::cw(i)), circ->vertex(Cdt::ccw(i)));
    } while (++circ != end);
    for (const auto& [a, b] : hull) cdt.insert_constraint(a, b);
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->set_in_domain(!cdt.is_infinite(f));
}

// The vertices refinement must at least add along the ring edges for its smallest angle, and
// where the domain is thinnest. A triangle on a piece of length l of a ring edge whose angles
// are all at least a contains the isosceles triangle of base angles a on that piece, of height
// l tan(a) / 2, so the domain reaches that far straight across from the piece's middle: where
// it is d wide, the pieces are at most 2 d / tan(a) long, and a ring edge needs the integral of
// tan(a) / (2 d) along it. A mesher that met the angle with the fewest vertices would need this
// many; Delaunay refinement, which splits edges in halves, added 1.2 to 2.3 times as many on
// strips. The width d at a point of an edge is the distance straight across to the next ring
// edge or ring vertex, walked through the faces; an edge that shares a vertex with the first
// closes a corner, which refinement leaves as it is when it is sharp, and is no thin part. The
// integral is taken by halving each of eight parts of an edge while the halves disagree with
// the whole, and where they still disagree the smaller is kept: a thin place between two
// samples is missed rather than counted over a whole part. Widths beyond the edge's own length
// add less than a vertex and are not walked out, nor walks that cross very many faces (seeds);
// rings of so many edges that the walks run out before all are measured are not judged at all.
class ThinPartEstimate {
public:
    ThinPartEstimate(const Cdt& cdt, double tan_angle) : cdt_(cdt), tan_angle_(tan_angle) {
        thinnest_.width = std::numeric_limits<double>::infinity();
    }

    // Adds the vertices that ring edge `i` of in-domain face `f` needs on the side of `f`.
    void add_edge(FaceHandle f, int i) {
        Edge e;
        e.face = f;
        e.index = i;
        e.a = f->vertex(Cdt::ccw(i));  // the edge runs counter-clockwise round f, on its left
        e.b = f->vertex(Cdt::cw(i));
        const CgalPoint& a = e.a->point();
        const CgalPoint& b = e.b->point();
        e.ex = b.x() - a.x();
        e.ey = b.y() - a.y();
        e.length = std::hypot(e.ex, e.ey);
        if (!(e.length > 0.0) || !std::isfinite(e.length)) return;
        e.nx = -e.ey / e.length;
        e.ny = e.ex / e.length;
        constexpr int kParts = 8;
        for (int k = 0; k < kParts; ++k) {
            const double s0 = double(k) / kParts, s1 = double(k + 1) / kParts;
            needed_ += integral(e, s0, s1, width_at(e, (s0 + s1) / 2), 0);
        }
    }

    double needed() const { return needed_; }
    const ThinPart& thinnest() const { return thinnest_; }
    // Whether the walks ran out before every edge was measured: the estimate is then no bound.
    bool incomplete() const { return walks_ >= kMostWalks; }

private:
    struct Edge {
        FaceHandle face;
        int index = 0;
        VertexHandle a, b;
        double ex = 0.0, ey = 0.0, length = 0.0, nx = 0.0, ny = 0.0;
    };

    static constexpr int kMostFaces = 64;        // faces one walk may cross
    static constexpr int kDeepest = 20;          // halvings of a part of an edge
    static constexpr std::uint64_t kMostWalks = std::uint64_t{1} << 20;

    // The vertices a stretch of `length` at width d needs.
    double pieces(double length, double width) const {
        return std::isfinite(width) ? length * tan_angle_ / (2.0 * width) : 0.0;
    }

    double integral(const Edge& e, double s0, double s1, double mid_width, int depth) {
        const double whole = pieces((s1 - s0) * e.length, mid_width);
        if (depth >= kDeepest || walks_ >= kMostWalks) return whole;
        const double left = width_at(e, (3.0 * s0 + s1) / 4), right = width_at(e, (s0 + 3.0 * s1) / 4);
        const double halves = pieces((s1 - s0) / 2 * e.length, left) + pieces((s1 - s0) / 2 * e.length, right);
        // Less than a vertex either way, or within a tenth: the stretch is measured.
        if (std::fmax(whole, halves) < 1.0 || std::fabs(whole - halves) <= 0.1 * std::fmax(whole, halves)) {
            return halves;
        }
        if (depth + 1 >= kDeepest || walks_ >= kMostWalks) return std::fmin(whole, halves);
        const double mid = (s0 + s1) / 2;
        return integral(e, s0, mid, left, depth + 1) + integral(e, mid, s1, right, depth + 1);
    }

    // The width of the domain straight across from the point at fraction s of the edge, or
    // +inf when it is no thin part there.
    //
    // The ray is walked through the faces it crosses with exact orientation tests against the
    // line through p and a point straight across, so a ray that passes through a vertex or runs
    // along a ring edge (a stiffener square to the wall the ray starts from) is followed like
    // any other: the ends of each edge it enters by lie on either side of it, and the opposite
    // corner tells by which edge it leaves. Where it meets a ring, at an edge or at a vertex of
    // one, the domain ends: the width is the distance along the ray to that point, measured
    // between the two ends of the edge it crosses (never extrapolated from a near-parallel edge).
    double width_at(const Edge& e, double s) {
        ++walks_;
        constexpr double kNone = std::numeric_limits<double>::infinity();
        const CgalPoint& a = e.a->point();
        const CgalPoint p(a.x() + s * e.ex, a.y() + s * e.ey);
        const CgalPoint q(p.x() + e.nx * e.length, p.y() + e.ny * e.length);
        auto side = [&](const VertexHandle& v) { return CGAL::orientation(p, q, v->point()); };
        auto along = [&](const VertexHandle& v) {
            return (v->point().x() - p.x()) * e.nx + (v->point().y() - p.y()) * e.ny;
        };
        auto off = [&](const VertexHandle& v) {
            return std::fabs((v->point().x() - p.x()) * e.ny - (v->point().y() - p.y()) * e.nx);
        };
        auto shares_end = [&](const VertexHandle& v) { return v == e.a || v == e.b; };
        // The ray runs from the edge into the face on its left: a on its left, b on its right.
        VertexHandle left = e.a, right = e.b;
        if (side(left) != CGAL::LEFT_TURN || side(right) != CGAL::RIGHT_TURN) return kNone;
        FaceHandle face = e.face;
        int entry = e.index;
        for (int step = 0; step < kMostFaces; ++step) {
            const VertexHandle c = face->vertex(entry);
            if (cdt_.is_infinite(c)) return kNone;
            const CGAL::Orientation o = side(c);
            double width = kNone;
            if (o == CGAL::COLLINEAR) {
                // Through a vertex: a ring vertex ends the domain there; a free one (a seed) is
                // not followed.
                if (shares_end(c) || !cdt_.are_there_incident_constraints(c)) return kNone;
                width = along(c);
            } else {
                // It leaves by the edge from c to the entry end on the other side of the line.
                const VertexHandle u = o == CGAL::LEFT_TURN ? c : left;
                const VertexHandle v = o == CGAL::LEFT_TURN ? right : c;
                const int exit = face->index(o == CGAL::LEFT_TURN ? left : right);
                const double hu = off(u), hv = off(v);
                const double t = hu + hv > 0.0 ? (along(u) * hv + along(v) * hu) / (hu + hv)
                                               : (along(u) + along(v)) / 2.0;
                if (!(t < e.length)) return kNone;
                if (face->is_constrained(exit)) {
                    if (shares_end(u) || shares_end(v)) return kNone;
                    width = t;
                } else {
                    const FaceHandle next = face->neighbor(exit);
                    if (cdt_.is_infinite(next)) return kNone;
                    entry = next->index(face);
                    face = next;
                    left = u;
                    right = v;
                    continue;
                }
            }
            // The ray leaves the edge it starts from into the domain, so a ring it meets lies
            // ahead of it: a width of zero or less is a measurement gone wrong, not a thin part.
            if (!(width > 0.0) || !(width < e.length)) return kNone;
            if (width < thinnest_.width) {
                thinnest_.width = width;
                thinnest_.at = cdt_.global(p);
            }
            return width;
        }
        return kNone;
    }

    const Cdt& cdt_;
    double tan_angle_;
    double needed_ = 0.0;
    std::uint64_t walks_ = 0;
    ThinPart thinnest_;
};

// The thinnest place and the vertices the thin parts need (ThinPartEstimate), when these are
// more than `budget`.
std::optional<ThinPart> thin_part_vertices(const Cdt& cdt, double tan_angle, std::uint64_t budget) {
    ThinPartEstimate estimate(cdt, tan_angle);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain()) continue;
        for (int i = 0; i < 3; ++i) {
            if (f->is_constrained(i)) estimate.add_edge(f, i);
        }
    }
    const double needed = estimate.needed();
    if (estimate.incomplete() || !(needed > static_cast<double>(budget))) return std::nullopt;
    ThinPart thin = estimate.thinnest();
    thin.needed = saturating_count(needed);
    return thin;
}

// The points where the faces that become elements meet with no edge between them: two parts
// of a section that touch at a point, a hole that touches the outline or another hole at a
// point. A point carries no shear flow, so the elements on its two sides must not share a node
// there: each fan of faces round such a vertex after the first gets a copy of the vertex, at the
// same place, as its corner. Only given ring points can be such a point (a vertex that refinement
// adds lies inside the domain or on one side of a ring edge, with one fan round it).
class Pinches {
public:
    using Corners = std::unordered_map<const Cdt::Face*, std::array<std::uint32_t, 3>>;

    // Finds them, while the vertices still hold their given numbers; `kept(f)` tells the faces
    // that become elements.
    template <class Kept>
    Pinches(const Cdt& cdt, Kept&& kept) {
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
            if (v->given() == kNotGiven) continue;
            const std::uint64_t fans = count_fans(cdt, v, kept);
            if (fans < 2) continue;
            vertices_.emplace_back(v, cdt.global(v));
            copies_ += fans - 1;
        }
    }

    // The copies the vertices need, one per fan after the first.
    std::uint64_t copies() const { return copies_; }

    // Once the vertices hold their numbers in the result: appends the copies to `vertices` and
    // returns the corners of every face that takes a copy (faces not listed keep the numbers of
    // their vertices).
    template <class Kept>
    Corners separate(const Cdt& cdt, Kept&& kept, std::vector<Point>& vertices) const {
        Corners corners;
        for (const auto& [v, at] : vertices_) {
            auto circ = cdt.incident_faces(v);
            while (kept(circ)) ++circ;  // a face between two fans
            const auto first = circ;
            std::uint64_t fan = 0;
            bool in_fan = false;
            std::uint32_t copy = 0;
            do {
                if (!kept(circ)) {
                    in_fan = false;
                    continue;
                }
                if (!in_fan) {
                    in_fan = true;
                    if (++fan > 1) {
                        copy = static_cast<std::uint32_t>(vertices.size());
                        vertices.push_back(at);
                    }
                }
                if (fan < 2) continue;
                const FaceHandle f = circ;
                auto [it, fresh] = corners.try_emplace(
                    &*f, std::array<std::uint32_t, 3>{f->vertex(0)->number(), f->vertex(1)->number(),
                                                      f->vertex(2)->number()});
                it->second[static_cast<std::size_t>(f->index(v))] = copy;
            } while (++circ != first);
        }
        return corners;
    }

private:
    // The runs of kept faces round v, between faces that are not kept.
    template <class Kept>
    static std::uint64_t count_fans(const Cdt& cdt, VertexHandle v, Kept&& kept) {
        auto circ = cdt.incident_faces(v);
        const auto end = circ;
        do {
            if (!kept(circ)) break;
        } while (++circ != end);
        if (kept(circ)) return 1;  // every face round v is kept
        const auto first = circ;
        std::uint64_t fans = 0;
        bool before = false;
        do {
            const bool now = kept(circ);
            if (now && !before) ++fans;
            before = now;
        } while (++circ != first);
        return fans;
    }

    std::vector<std::pair<VertexHandle, Point>> vertices_;
    std::uint64_t copies_ = 0;
};

// Runs `step`, turning the exceptions of the triangulation library into errors: a
// constraint crossing and any failure while inserting are ring errors, failures while
// refining are convergence errors.
template <class T, class Step>
Result<T> guarded(bool refining, Step&& step) {
    try {
        return step();
    } catch (const UnsafeRefinementPoint& u) {
        return fail(ErrorKind::MeshNotConverged,
                    fill("no refinement point near ({}, {}) splits its cavity in floating point; the rings have a "
                         "slit, spike or sliver too thin to mesh there: widen or remove it",
                         fmt_num(u.p.x), fmt_num(u.p.y)));
    } catch (const FlatFace&) {
        return fail(ErrorKind::MeshNotConverged,
                    "a face became too flat for its circumcentre to be a finite point; the rings have nearly "
                    "collinear vertices closer together than their coordinates resolve: merge or remove them");
    } catch (const UnsplittableEdge&) {
        return fail(ErrorKind::MeshNotConverged,
                    "a ring edge at a sharp corner became too short to split in floating point; the rings have "
                    "vertices closer together than their coordinates resolve: merge or remove them");
    } catch (const TooManyFaces&) {
        return fail(ErrorKind::MeshNotConverged,
                    "the triangulation holds more faces than it can order; coarsen max_area");
    } catch (const Cdt::Intersection_of_constraints_exception&) {
        return fail(ErrorKind::DegeneratePolygon,
                    "constraint ring: an edge crosses another ring edge away from their vertices");
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::MeshNotConverged, "out of memory while triangulating; coarsen max_area");
    } catch (const std::exception& e) {
        if (refining) return fail(ErrorKind::MeshNotConverged, fill("triangulator failure: {}", std::string(e.what())));
        return fail(ErrorKind::DegeneratePolygon, fill("constraint ring: {}", std::string(e.what())));
    }
}

// The coordinate orders of given points, for sorting them along a space-filling curve.
struct GivenPointOrder {
    using Point_2 = Point;
    struct Less_x_2 {
        bool operator()(const Point& a, const Point& b) const { return a.x < b.x; }
    };
    struct Less_y_2 {
        bool operator()(const Point& a, const Point& b) const { return a.y < b.y; }
    };
    Less_x_2 less_x_2_object() const { return {}; }
    Less_y_2 less_y_2_object() const { return {}; }
};

// A poll of the caller's Stop every this many inserted points or refinement steps: each takes a
// microsecond or more, so the poll's clock read costs nothing noticeable and the polls still
// come well within a millisecond of one another.
constexpr std::uint32_t kPollEvery = 64;

// Counts steps and polls `stop` at every kPollEvery-th.
class Poller {
public:
    explicit Poller(Stop stop) : stop_(stop) {}
    bool stop_now() { return ++count_ % kPollEvery == 0 && stop_.requested(); }

private:
    Stop stop_;
    std::uint32_t count_ = 0;
};

}  // namespace

struct Triangulator::Impl {
    Cdt cdt;
    Stop stop;
};

Triangulator::Triangulator(Point origin, Stop stop) : impl_(std::make_unique<Impl>()) {
    impl_->stop = stop;
    // A non-finite origin (from refused coordinates) would spoil every point: those are
    // refused one by one on insertion instead.
    if (std::isfinite(origin.x) && std::isfinite(origin.y)) impl_->cdt.origin = origin;
}
Triangulator::~Triangulator() = default;

Result<void> Triangulator::insert_rings(std::span<const std::span<const Point>> rings) {
    return guarded<void>(false, [&]() -> Result<void> {
        Cdt& cdt = impl_->cdt;
        Poller poller(impl_->stop);
        std::vector<VertexHandle> loop;
        for (const std::span<const Point> ring : rings) {
            const std::size_t n = ring.size();
            if (n <= 1) continue;
            const std::size_t k = ring[n - 1] == ring[0] ? n - 1 : n;
            if (k < 3) continue;
            loop.clear();
            FaceHandle hint;
            for (std::size_t i = 0; i < k; ++i) {
                if (const char* why = refusal(ring[i])) {
                    return fail(ErrorKind::DegeneratePolygon, fill("constraint ring: {}", quoted_word(why)));
                }
                const VertexHandle v = cdt.insert_given(ring[i], hint);
                hint = v->face();
                loop.push_back(v);
                if (poller.stop_now()) return interrupted();
            }
            for (std::size_t i = 0; i + 1 < k; ++i) {
                if (loop[i] != loop[i + 1]) cdt.insert_constraint(loop[i], loop[i + 1]);
                if (poller.stop_now()) return interrupted();
            }
            if (loop.back() != loop.front()) cdt.insert_constraint(loop.back(), loop.front());
        }
        return {};
    });
}

Result<void> Triangulator::insert_seeds(std::span<const Point> seeds) {
    return guarded<void>(false, [&]() -> Result<void> {
        Poller poller(impl_->stop);
        FaceHandle hint;
        for (const Point& s : seeds) {
            if (refusal(s) != nullptr) continue;
            hint = impl_->cdt.insert_given(s, hint)->face();
            if (poller.stop_now()) return interrupted();
        }
        return {};
    });
}

Result<void> Triangulator::insert_seed_cloud(std::span<const Point> seeds) {
    return guarded<void>(false, [&]() -> Result<void> {
        std::vector<Point> points;
        points.reserve(seeds.size());
        for (const Point& s : seeds) {
            if (refusal(s) == nullptr) points.push_back(s);
        }
        // The median policy is deterministic (no random shuffle, no shared generator); the
        // order of the given points is the order of their local positions, the same order.
        CGAL::hilbert_sort(points.begin(), points.end(), GivenPointOrder{});
        Poller poller(impl_->stop);
        FaceHandle hint;
        for (const Point& p : points) {
            hint = impl_->cdt.insert_given(p, hint)->face();
            if (poller.stop_now()) return interrupted();
        }
        return {};
    });
}

Result<Triangulation> Triangulator::refine(const Refinement& refinement) {
    return guarded<Triangulation>(true, [&]() -> Result<Triangulation> {
        Cdt& cdt = impl_->cdt;
        Triangulation out;
        if (cdt.dimension() < 2) {
            for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
                out.vertices.push_back(cdt.global(v));
            }
            return out;
        }

        mark_domain(cdt, refinement);
        // The smallest angle a with sin a = 1 / (2 ratio); beyond 60 degrees no triangle meets it.
        const double sine = 0.5 / refinement.max_radius_edge_ratio;
        if (sine > 0.0 && refinement.vertex_budget < std::numeric_limits<std::uint64_t>::max()) {
            const double angle = std::fmin(std::asin(std::fmin(sine, 1.0)), std::numbers::pi / 3.0);
            if (auto thin = thin_part_vertices(cdt, std::tan(angle), refinement.vertex_budget)) {
                out.too_thin = *thin;
                out.completed = false;
                return out;
            }
        }
        // The marks are spent: the same field now holds the faces' numbers in the queue.
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->set_queue_number(kNotQueued);
        Mesher mesher(cdt, Criteria(refinement.max_area, refinement.max_radius_edge_ratio));
        // Our marks stand: with a specified domain, init only re-marks the faces joined to the
        // unbounded face without crossing a constraint, which are outside already.
        mesher.init(true);
        const std::size_t start = cdt.number_of_vertices();
        // A step inserts at most one vertex, so the budget is never overrun. A step may also
        // insert nothing: it drops a queued element that is no longer bad, or its refinement
        // point rounds onto an existing vertex, and then the same element comes back for ever.
        // The queues hold at most a few entries per face and edge (pushed by the initial scan
        // or by an insertion), so a run of steps without a new vertex longer than sixteen per
        // face means refinement is stuck.
        std::uint64_t idle = 0;
        Poller poller(impl_->stop);
        while (!mesher.is_refinement_done()) {
            if (poller.stop_now()) return interrupted();
            if (out.added_vertices >= refinement.vertex_budget) {
                out.completed = false;
                break;
            }
            if (!mesher.step_by_step_refine_mesh()) break;
            const std::uint64_t added = cdt.number_of_vertices() - start;
            if (added != out.added_vertices) {
                out.added_vertices = added;
                idle = 0;
            } else if (++idle > 16 * static_cast<std::uint64_t>(cdt.number_of_faces()) + 1024) {
                return fail(ErrorKind::MeshNotConverged,
                            fill("refinement made no progress after {} vertices were added (a refinement point falls "
                                 "on an existing vertex); the rings have a spike or sliver too thin to mesh: widen or "
                                 "remove it, or coarsen max_area",
                                 std::to_string(added)));
            }
        }

        const bool domain_only = refinement.exclude_outer || static_cast<bool>(refinement.refine_part);
        auto kept = [&](FaceHandle f) { return !cdt.is_infinite(f) && (!domain_only || f->is_in_domain()); };
        Pinches pinches(cdt, kept);
        if (cdt.number_of_vertices() + pinches.copies() > std::numeric_limits<std::uint32_t>::max()) {
            return fail(ErrorKind::MeshNotConverged, "the triangulation has more vertices than a mesh can number");
        }
        out.vertices.reserve(cdt.number_of_vertices() + pinches.copies());
        std::uint32_t next = 0;
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
            out.vertices.push_back(cdt.global(v));  // reads the given point before its number replaces it
            v->set_number(next++);
        }
        const auto corners = pinches.separate(cdt, kept, out.vertices);
        out.faces.reserve(cdt.number_of_faces());
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (domain_only && !f->is_in_domain()) continue;
            if (!corners.empty()) {
                if (auto it = corners.find(&*f); it != corners.end()) {
                    out.faces.push_back(it->second);
                    continue;
                }
            }
            out.faces.push_back({f->vertex(0)->number(), f->vertex(1)->number(), f->vertex(2)->number()});
        }
        return out;
    });
}

}  // namespace tavrix::mesh
