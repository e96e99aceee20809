// Pressure-correction-type solve: restarted GMRES with ILUTP (the model's default
// solver) against Eigen's BiCGSTAB with IncompleteLUT, on the same five-point upwind
// convection-diffusion systems of 10^4, 10^5 and 10^6 cells, both from a zero start
// to the relative residual 1e-3. Each timed solve includes the preconditioner set-up
// (the model refills its compressed-row copy and factorises at every call; Eigen
// factorises with compute()). After the runs the time ratio model/Eigen is printed
// for every size and thread count.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <Eigen/IterativeLinearSolvers>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "../tests/solvers/solver_fixtures.h"
#include "model/solv_def.h"
#include "solvers/solvers.h"

namespace sf = solver_fixtures;

namespace {

struct Problem {
  Model m;
  Array1<float> phi;
  Eigen::SparseMatrix<float, Eigen::RowMajor> A;
  Eigen::VectorXf b;
};

// Grids of nx x ny cells, built once per size.
Problem& problem(int cells) {
  static std::map<int, std::unique_ptr<Problem>> cache;
  auto& p = cache[cells];
  if (!p) {
    p = std::make_unique<Problem>();
    const int nx = cells == 100000 ? 400 : static_cast<int>(std::lround(std::sqrt(cells)));
    const int ny = cells / nx;
    sf::build_cartesian(p->m, nx, ny);
    sf::assemble_system(p->m, sf::Equation::ConvectionDiffusion, p->phi);
    SOLV_DEFAULT(p->m);
    p->m.solv.ISOLV = SOLV_GMRES;
    SOLV_INIT(p->m);
    sf::system_matrix(p->m, p->m.flow.ACOEF, p->m.flow.SU, p->m.flow.SP, p->phi, p->A, p->b);
  }
  return *p;
}

double relative_residual(const Problem& p, const Eigen::VectorXf& x) {
  const Eigen::VectorXd r = p.b.cast<double>() - p.A.cast<double>() * x.cast<double>();
  return r.norm() / p.b.cast<double>().norm();
}

void tav_gmres(benchmark::State& state, int cells, int threads) {
  omp_set_num_threads(threads);
  Problem& p = problem(cells);
  Model& m = p.m;
  const int n = m.geo.NCELLS;
  // The diagonal the solver receives: coefficient sum minus the linearised source.
  Array1<float>& ap = m.solv.AP;
  for (int c = 1; c <= n; ++c) {
    float d = 0.0f;
    for (int k = 1; k <= m.geo.NCFACE(c); ++k) d += m.flow.ACOEF(k, c);
    ap(c) = d - m.flow.SP(c);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int c = 1; c <= n; ++c) p.phi(c) = 0.0f;
    state.ResumeTiming();
    PGMRES(m, 100000, m.flow.ACOEF, ap, m.flow.SU, p.phi);
  }
  Eigen::VectorXf x(n);
  for (int c = 1; c <= n; ++c) x(c - 1) = p.phi(c);
  state.counters["rel_residual"] = relative_residual(p, x);
}

void eigen_bicgstab(benchmark::State& state, int cells, int threads) {
  omp_set_num_threads(threads);
  Eigen::setNbThreads(threads);
  Problem& p = problem(cells);
  Eigen::VectorXf x;
  int iterations = 0;
  for (auto _ : state) {
    Eigen::BiCGSTAB<Eigen::SparseMatrix<float, Eigen::RowMajor>, Eigen::IncompleteLUT<float>> solver;
    solver.setTolerance(1e-3f);
    solver.setMaxIterations(100000);
    solver.compute(p.A);
    x = solver.solve(p.b);
    iterations = static_cast<int>(solver.iterations());
  }
  state.counters["rel_residual"] = relative_residual(p, x);
  state.counters["iterations"] = iterations;
}

// Keeps the real time of every run by name, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

std::string name(const char* solver, int cells, int threads) {
  return std::string(solver) + "/cells:" + std::to_string(cells) + "/threads:" + std::to_string(threads);
}

}  // namespace

int main(int argc, char** argv) {
  const int sizes[3] = {10000, 100000, 1000000};
  const int thread_counts[4] = {1, 2, 4, 8};
  for (int cells : sizes) {
    for (int t : thread_counts) {
      const int iters = cells >= 1000000 ? 2 : cells >= 100000 ? 4 : 20;
      benchmark::RegisterBenchmark(name("tav_gmres_ilutp", cells, t).c_str(), tav_gmres, cells, t)
          ->Iterations(iters)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(name("eigen_bicgstab_ilut", cells, t).c_str(), eigen_bicgstab, cells, t)
          ->Iterations(iters)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTime ratio model GMRES+ILUTP / Eigen BiCGSTAB+IncompleteLUT (<= 1 means the model is faster)\n");
  std::printf("%10s %8s %12s %12s %8s\n", "cells", "threads", "model ms", "eigen ms", "ratio");
  for (int cells : sizes)
    for (int t : thread_counts) {
      const auto a = reporter.times.find(name("tav_gmres_ilutp", cells, t));
      const auto b = reporter.times.find(name("eigen_bicgstab_ilut", cells, t));
      if (a == reporter.times.end() || b == reporter.times.end()) continue;
      std::printf("%10d %8d %12.1f %12.1f %8.3f\n", cells, t, a->second, b->second, a->second / b->second);
    }
  benchmark::Shutdown();
  return 0;
}
