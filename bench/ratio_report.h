// The console table of a benchmark run, then each benchmark's CPU time per
// frame, and per pixel where it counts pixels, as a ratio to each floor
// measured in the same run. The machines are shared and noisy: only ratios
// are worth comparing. With --benchmark_repetitions the medians are used, and
// the fastest repetitions give a second ratio ("fastest"): other work on the
// machine only ever adds time, so the quietest runs compare best, the more so
// with --benchmark_enable_random_interleaving.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

namespace bench {

// Records how many pixels one iteration (one frame) works on, and shows the
// time per pixel beside the time per frame.
inline void count_pixels(benchmark::State& state, int pixels) {
    state.counters["pixels"] = pixels;
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A yardstick: the benchmark that measures it, what it does, and the
// benchmarks measured against it (every one of the run when none are named).
struct Floor {
    std::string benchmark;
    std::string what;
    std::vector<std::string> measured = {};
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Floor> floors) : ConsoleReporter(OO_Tabular), floors_(std::move(floors)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            const auto pixels = r.counters.find("pixels");
            Times& t = times_for(r.benchmark_name());
            t.cpuNs.push_back(r.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit));
            t.pixels = pixels == r.counters.end() ? 0.0 : static_cast<double>(pixels->second);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Floor& floor : floors_) {
            const auto base =
                std::find_if(times_.begin(), times_.end(), [&](const Times& t) { return t.name == floor.benchmark; });
            if (base == times_.end()) continue;
            const auto shown = [&](const Times& t) {
                return floor.measured.empty() || t.name == floor.benchmark ||
                       std::find(floor.measured.begin(), floor.measured.end(), t.name) != floor.measured.end();
            };
            int width = 32;
            for (const Times& t : times_)
                if (shown(t)) width = std::max(width, static_cast<int>(t.name.size()));
            const double frame = median(base->cpuNs);
            const double fastest = *std::min_element(base->cpuNs.begin(), base->cpuNs.end());
            const double pixel = base->pixels > 0 ? frame / base->pixels : 0.0;
            std::printf("\nCPU time against %s (%.2f us per frame):\n", floor.what.c_str(), frame / 1000.0);
            std::printf("  %-*s %12s %10s %10s %10s\n", width, "benchmark", "us/frame", "per frame", "fastest",
                        "per pixel");
            for (const Times& t : times_) {
                if (!shown(t)) continue;
                const double ns = median(t.cpuNs);
                const double best = *std::min_element(t.cpuNs.begin(), t.cpuNs.end());
                std::printf("  %-*s %12.2f %9.2fx %9.2fx", width, t.name.c_str(), ns / 1000.0, ns / frame,
                            best / fastest);
                if (t.pixels > 0 && pixel > 0) std::printf(" %9.2fx", ns / t.pixels / pixel);
                std::printf("\n");
            }
        }
    }

private:
    struct Times {
        std::string name;
        std::vector<double> cpuNs;  // one entry per repetition
        double pixels;
    };
    Times& times_for(const std::string& name) {
        for (Times& t : times_)
            if (t.name == name) return t;
        return times_.emplace_back(Times{name, {}, 0.0});
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    std::vector<Floor> floors_;
    std::vector<Times> times_;  // in run order
};

// The body of a benchmark program's main.
inline int run_with_ratios(int argc, char** argv, std::vector<Floor> floors) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(floors));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
