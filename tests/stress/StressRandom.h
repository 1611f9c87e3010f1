// The random numbers of the stress campaigns: one small generator per input,
// seeded from the run's seed and the input's index, so that any input can be
// made again from those two numbers alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stress {

class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // SplitMix64: every seed, 0 included, gives a full-period sequence.
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, bound); bound > 0.
    uint64_t Below(uint64_t bound) { return Next() % bound; }
    // In [low, high].
    int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<uint64_t>(high - low) + 1)); }
    // True once in n calls, on average.
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    template <class T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Below(items.size()))];
    }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[static_cast<size_t>(Below(N))];
    }
    // count bytes, each in [low, high].
    std::string Bytes(size_t count, unsigned char low = 1, unsigned char high = 255)
    {
        std::string bytes(count, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(low + Below(static_cast<uint64_t>(high - low) + 1));
        return bytes;
    }

private:
    uint64_t state_;
};

// The seed of the input at index in a run with runSeed.
inline uint64_t InputSeed(uint64_t runSeed, uint64_t index)
{
    Random mixer(runSeed ^ (index * 0xD1B54A32D192ED03ull));
    return mixer.Next();
}

}  // namespace stress
