#pragma once
// What every benchmark program shares: a quiet log, and ratios of two benchmarks measured in
// the same run (the figures that stay meaningful from one machine to another).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace benchsupport {

/// The console report, then one line "label: numerator / denominator = ratio" per comparison
/// whose two benchmarks both ran. A benchmark is named as printed without the suffixes the
/// library adds ("/manual_time", "/iterations:40"), or by its function name alone.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Comparison {
    std::string label, numerator, denominator;
    double scale = 1;  // printed ratio = scale * numerator / denominator
  };
  explicit RatioReporter(std::vector<Comparison> comparisons) : comparisons_(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
      times_[Strip(r.benchmark_name())] = r.GetAdjustedRealTime();
      times_.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Comparison& c : comparisons_) {
      auto a = times_.find(c.numerator), b = times_.find(c.denominator);
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("%s: %s / %s = %.3f\n", c.label.c_str(), c.numerator.c_str(), c.denominator.c_str(),
                  c.scale * a->second / b->second);
    }
  }

 private:
  static std::string Strip(std::string name) {
    for (const char* suffix : {"/manual_time", "/real_time"}) {
      auto at = name.find(suffix);
      if (at != std::string::npos) name.erase(at);
    }
    auto at = name.find("/iterations:");
    if (at != std::string::npos) name.erase(at, name.find('/', at + 1) - at);
    return name;
  }

  std::vector<Comparison> comparisons_;
  std::map<std::string, double> times_;
};

/// Runs the registered benchmarks with the engine's console log off.
inline int Run(int argc, char** argv, std::vector<RatioReporter::Comparison> comparisons = {}) {
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(comparisons));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
