#pragma once

#include <QtGlobal>

namespace norva::suite::demo {

// SplitMix64: the same numbers for the same seed on every platform and
// library, which the standard distributions do not promise.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}

    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < bound; the bias is below one in 2^40 for the small bounds
    // used here.
    qint64 below(qint64 bound) { return qint64(next() % quint64(bound)); }

private:
    quint64 state_;
};

}  // namespace norva::suite::demo
