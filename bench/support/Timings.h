#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace norva::bench {

// The seconds of every timed iteration by name, kept for the ratios a bench
// prints once its runs are over.
class Timings {
public:
    // Runs `prepare` untimed, then `work` timed, once per iteration; the time
    // is the iteration's (benchmarks registered with UseManualTime).
    template <typename Prepare, typename Work>
    void measure(benchmark::State& state, const std::string& name, Prepare prepare, Work work)
    {
        for (auto _ : state) {
            prepare();
            const auto start = std::chrono::steady_clock::now();
            work();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            seconds_[name].push_back(seconds);
        }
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
