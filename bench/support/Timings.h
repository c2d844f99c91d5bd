#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace norva::bench {

// Seconds since it was made.
class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The seconds of every timed iteration by name, kept for the ratios a bench
// prints once its runs are over (benchmarks registered with UseManualTime).
class Timings {
public:
    // Runs `prepare` untimed, then `work` timed, once per iteration.
    template <typename Prepare, typename Work>
    void measure(benchmark::State& state, const std::string& name, Prepare prepare, Work work)
    {
        for (auto _ : state) {
            prepare();
            const Stopwatch watch;
            work();
            record(state, name, watch.seconds());
        }
    }

    // The time of the present iteration, for a bench that times a span of
    // its own (a dialog's modal loop, a window's opening without its closing).
    void record(benchmark::State& state, const std::string& name, double seconds)
    {
        state.SetIterationTime(seconds);
        seconds_[name].push_back(seconds);
    }

    // 0 when nothing of that name ran.
    double mean(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return 0;
        return std::accumulate(found->second.begin(), found->second.end(), 0.0) / double(found->second.size());
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace norva::bench
