#pragma once
// What every benchmark program shares: a quiet log, and comparisons of two benchmarks
// measured in the same run (the figures that stay meaningful from one machine to another).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace benchsupport {

/// The console report, then one line per comparison whose two benchmarks both ran: either
/// "label: numerator / denominator = ratio", or, with `items` set, the cost each item adds
/// over the denominator, "label: (numerator - denominator) / items = X ns each" (with one
/// item, "label: numerator - denominator = X ns"). The second
/// form is for denominators of a few nanoseconds, where a ratio would only show noise.
/// Under --benchmark_repetitions both use the medians. A benchmark is named as printed
/// without the suffixes the library adds ("/manual_time", "/iterations:40"), or by its
/// function name alone.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Comparison {
    std::string label, numerator, denominator;
    double scale = 1;  // printed ratio = scale * numerator / denominator
    int items = 0;     // > 0: print the cost per item in nanoseconds instead of a ratio
  };
  explicit RatioReporter(std::vector<Comparison> comparisons) : comparisons_(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      double ns = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") Record(medians_, r, ns);
      } else {
        Record(last_, r, ns);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Comparison& c : comparisons_) {
      double a = 0, b = 0;
      if (!Find(c.numerator, a) || !Find(c.denominator, b) || b <= 0) continue;
      if (c.items == 1)
        std::printf("%s: %s - %s = %.2f ns\n", c.label.c_str(), c.numerator.c_str(), c.denominator.c_str(), a - b);
      else if (c.items > 0)
        std::printf("%s: (%s - %s) / %d = %.2f ns each\n", c.label.c_str(), c.numerator.c_str(),
                    c.denominator.c_str(), c.items, (a - b) / c.items);
      else
        std::printf("%s: %s / %s = %.3f\n", c.label.c_str(), c.numerator.c_str(), c.denominator.c_str(),
                    c.scale * a / b);
    }
  }

 private:
  using Times = std::map<std::string, double>;

  static void Record(Times& times, const Run& r, double ns) {
    times[Strip(r.run_name.str())] = ns;
    times.emplace(r.run_name.function_name, ns);
  }
  bool Find(const std::string& name, double& ns) const {
    for (const Times* t : {&medians_, &last_}) {
      auto it = t->find(name);
      if (it != t->end()) {
        ns = it->second;
        return true;
      }
    }
    return false;
  }
  static std::string Strip(std::string name) {
    for (const char* suffix : {"/manual_time", "/real_time"}) {
      auto at = name.find(suffix);
      if (at != std::string::npos) name.erase(at);
    }
    auto at = name.find("/iterations:");
    if (at != std::string::npos) name.erase(at, name.find('/', at + 1) - at);
    auto reps = name.find("/repeats:");
    if (reps != std::string::npos) name.erase(reps, name.find('/', reps + 1) - reps);
    return name;
  }

  std::vector<Comparison> comparisons_;
  Times medians_, last_;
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
