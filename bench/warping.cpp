// Cost of one warping analysis of a rolled I-section (i_section(300, 150, 10.7, 7.1, 15, 8)),
// stage by stage, at about 1e5 and 1.65e6 nodes: meshing, assembly, symbolic analysis,
// numeric factorisation, solve and recovery (the assembly runs the elimination order and the
// symbolic analysis beside the element integration, so its column holds them and the analysis
// column only what is left of the stage, nothing once the assembly has succeeded); the meshing rate in elements per second; and the
// whole analysis against a plain sparse solve of the same matrix: CHOLMOD as a hand-written
// solver script would call it (approximate minimum degree, the system's BLAS on one thread,
// factorisation and one solve for the three right-hand sides) with the nodes in random order.
//
// The reference solve runs on a copy of CHOLMOD loaded into a link namespace of its own, so
// that it binds to the system BLAS and OpenMP runtime rather than to the engine's kernels.
//
//   bench/warping.sh [repeats] [sizes...]   (sizes in nodes; default 1e5 1.65e6)
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cholmod.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "fea/system.hpp"
#include "timing.hpp"
#include "tavrix/library.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"
#include "tavrix/warping.hpp"

using namespace tavrix;
using bench::check;
using bench::Clock;
using bench::seconds;

namespace {

struct Stages {
    std::size_t nodes = 0, elements = 0;
    double mesh = 0, assembly = 0, analyse = 0, numeric = 0, solve = 0, recovery = 0;
    double whole() const { return mesh + assembly + analyse + numeric + solve + recovery; }
};

// The system CHOLMOD, by its entry points in a namespace of its own.
class ReferenceCholmod {
public:
    ReferenceCholmod() {
        handle_ = dlmopen(LM_ID_NEWLM, "libcholmod.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            std::fprintf(stderr, "reference CHOLMOD: %s\n", dlerror());
            std::exit(1);
        }
        load(start, "cholmod_start");
        load(finish, "cholmod_finish");
        load(allocate_sparse, "cholmod_allocate_sparse");
        load(free_sparse, "cholmod_free_sparse");
        load(allocate_dense, "cholmod_allocate_dense");
        load(free_dense, "cholmod_free_dense");
        load(analyze, "cholmod_analyze");
        load(factorize, "cholmod_factorize");
        load(solve, "cholmod_solve");
        load(free_factor, "cholmod_free_factor");
        // One thread: the system OpenBLAS, and CHOLMOD's OpenMP regions (their team size is fixed
        // in the library: no active parallel level keeps them on the caller).
        auto blas_threads = reinterpret_cast<void (*)(int)>(dlsym(handle_, "openblas_set_num_threads"));
        auto omp_levels = reinterpret_cast<void (*)(int)>(dlsym(handle_, "omp_set_max_active_levels"));
        if (!blas_threads || !omp_levels) {
            std::fprintf(stderr, "reference CHOLMOD: cannot hold the system BLAS or OpenMP to one thread\n");
            std::exit(1);
        }
        blas_threads(1);
        omp_levels(0);
    }

    decltype(&cholmod_start) start;
    decltype(&cholmod_finish) finish;
    decltype(&cholmod_allocate_sparse) allocate_sparse;
    decltype(&cholmod_free_sparse) free_sparse;
    decltype(&cholmod_allocate_dense) allocate_dense;
    decltype(&cholmod_free_dense) free_dense;
    decltype(&cholmod_analyze) analyze;
    decltype(&cholmod_factorize) factorize;
    decltype(&cholmod_solve) solve;
    decltype(&cholmod_free_factor) free_factor;

private:
    template <class F>
    void load(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle_, name));
        if (!f) {
            std::fprintf(stderr, "reference CHOLMOD: no %s\n", name);
            std::exit(1);
        }
    }
    void* handle_ = nullptr;
};

// The lower triangle of P A Pᵀ for a random permutation P, compressed by columns.
fea::StagedSolve::LowerTriangle permuted(const fea::StagedSolve::LowerTriangle& a, const std::vector<int>& p) {
    const int n = static_cast<int>(a.column_start.size()) - 1;
    std::vector<int> count(n + 1, 0);
    for (int j = 0; j < n; ++j) {
        for (int k = a.column_start[j]; k < a.column_start[j + 1]; ++k) {
            ++count[std::min(p[a.row[k]], p[j]) + 1];
        }
    }
    fea::StagedSolve::LowerTriangle b;
    b.column_start.resize(n + 1);
    std::partial_sum(count.begin(), count.end(), b.column_start.begin());
    b.row.resize(a.row.size());
    b.value.resize(a.value.size());
    std::vector<int> at(b.column_start.begin(), b.column_start.end() - 1);
    for (int j = 0; j < n; ++j) {
        for (int k = a.column_start[j]; k < a.column_start[j + 1]; ++k) {
            const int r = p[a.row[k]], c = p[j];
            const int col = std::min(r, c), row = std::max(r, c);
            b.row[at[col]] = row;
            b.value[at[col]++] = a.value[k];
        }
    }
    return b;  // rows unsorted within a column: CHOLMOD is told so
}

// Symbolic analysis, factorisation and one solve for three right-hand sides of `a`, seconds.
double reference_solve(ReferenceCholmod& ref, const fea::StagedSolve::LowerTriangle& a,
                       const std::array<std::vector<double>, 3>& rhs, const std::vector<int>& p) {
    cholmod_common c;
    ref.start(&c);
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_AMD;
    c.print = 0;
    const std::size_t n = a.column_start.size() - 1, nz = a.row.size();
    cholmod_sparse* s = ref.allocate_sparse(n, n, nz, 0, 1, -1, CHOLMOD_REAL, &c);
    std::copy(a.column_start.begin(), a.column_start.end(), static_cast<int*>(s->p));
    std::copy(a.row.begin(), a.row.end(), static_cast<int*>(s->i));
    std::copy(a.value.begin(), a.value.end(), static_cast<double*>(s->x));
    cholmod_dense* b = ref.allocate_dense(n, 3, n, CHOLMOD_REAL, &c);
    auto* bx = static_cast<double*>(b->x);
    for (int j = 0; j < 3; ++j) {
        for (std::size_t i = 0; i < n; ++i) bx[j * n + p[i]] = rhs[j][i];
    }
    const auto start = Clock::now();
    cholmod_factor* l = ref.analyze(s, &c);
    const double t_analyse = seconds(start);
    ref.factorize(s, l, &c);
    const double t_factor = seconds(start);
    cholmod_dense* x = ref.solve(CHOLMOD_A, l, b, &c);
    const double t = seconds(start);
    if (std::getenv("TAVRIX_BENCH_VERBOSE")) {
        std::printf("  reference: analyse %.3f s, factorise %.3f s, solve %.3f s, flops %.3g\n", t_analyse,
                    t_factor - t_analyse, t - t_factor, c.fl);
    }
    if (!x || c.status != CHOLMOD_OK) {
        std::fprintf(stderr, "reference CHOLMOD failed: status %d\n", c.status);
        std::exit(1);
    }
    ref.free_dense(&x, &c);
    ref.free_dense(&b, &c);
    ref.free_factor(&l, &c);
    ref.free_sparse(&s, &c);
    ref.finish(&c);
    return t;
}

// One analysis, the same steps as the section driver, each stage timed on its own; when
// `ref` is given, also the reference solve of the same matrix.
Stages run_once(const Geometry& g, double max_area, ReferenceCholmod* ref, double* reference) {
    Stages t;
    auto start = Clock::now();
    Mesh mesh = check(Mesh::generate_with_seeds(g, section::mesh_options(max_area), {}), "mesh");
    t.mesh = seconds(start);
    t.nodes = mesh.nodes.size();
    t.elements = mesh.elements.size();

    start = Clock::now();
    const AreaMoments moments = Mesh::area_moments(mesh);  // as the section analysis takes them
    const std::vector<double> moduli(mesh.elements.size(), 1.0), poisson(mesh.elements.size(), 0.3);
    fea::StagedSolve staged;
    check(staged.assemble(mesh, moments, moduli, poisson), "assembly");
    t.assembly = seconds(start);

    if (ref) {
        std::vector<int> p(t.nodes);
        std::iota(p.begin(), p.end(), 0);
        std::shuffle(p.begin(), p.end(), std::mt19937_64(12345));
        *reference = reference_solve(*ref, permuted(staged.lower_triangle(), p), staged.right_hand_sides(), p);
    }

    start = Clock::now();
    check(staged.analyse(), "analysis");
    t.analyse = seconds(start);

    start = Clock::now();
    check(staged.factorise(), "factorisation");
    t.numeric = seconds(start);

    start = Clock::now();
    fea::Solve solve = check(staged.solve(), "solve");
    t.solve = seconds(start);

    start = Clock::now();
    const std::vector<Point> local = fea::centroidal_nodes(mesh, moments);
    const fea::WarpingResults w = check(fea::recover_warping(solve, mesh.elements, local, 0.3, moments), "recovery");
    const GeometricResults geo = properties::geometric(g);
    t.recovery = seconds(start);
    if (!(w.j > 0.0) || !(geo.area > 0.0)) std::exit(1);
    return t;
}

double load_average() {
    double l = 0.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = 0.0;
        std::fclose(f);
    }
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<double> targets;
    for (int i = 2; i < argc; ++i) targets.push_back(std::atof(argv[i]));
    if (targets.empty()) targets = {1e5, 1.65e6};
    const Geometry g = check(library::steel::i_section(300.0, 150.0, 10.7, 7.1, 15.0, 8), "section");
    const double area = g.net_area();
    ReferenceCholmod ref;
    std::printf("warping analysis of i_section(300, 150, 10.7, 7.1, 15, 8) (A = %.0f mm2), %u hardware threads, "
                "best of %d, load average %.1f\n",
                area, std::thread::hardware_concurrency(), repeats, load_average());
    std::printf("%9s %8s %8s %8s %8s %8s %8s %8s %8s %11s %8s\n", "nodes", "mesh s", "assem s", "analys s",
                "numer s", "solve s", "recov s", "whole s", "ref s", "whole/ref", "mesh el/s");
    for (double target : targets) {
        // analyze(0.01) gives about 1.65e6 nodes; the node count goes as 1 / max_area.
        const double max_area = 0.01 * 1.65e6 / target;
        Stages b;
        double best_ref = 1e300;
        for (int r = 0; r < repeats; ++r) {
            double reference = 0.0;
            const Stages t = run_once(g, max_area, &ref, &reference);
            best_ref = std::fmin(best_ref, reference);
            if (r == 0 || t.whole() < b.whole()) b = t;
        }
        std::printf("%9zu %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %11.2f %8.0f\n", b.nodes, b.mesh, b.assembly,
                    b.analyse, b.numeric, b.solve, b.recovery, b.whole(), best_ref, b.whole() / best_ref,
                    static_cast<double>(b.elements) / b.mesh);
    }
    std::printf("targets: whole/ref <= 0.85 at both sizes; meshing >= 350000 elements/s at 8e5 elements; "
                "load average now %.1f\n",
                load_average());
    return 0;
}
