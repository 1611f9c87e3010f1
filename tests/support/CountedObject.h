#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/ITNType.h"

namespace tnfoundation {
namespace testing {

// A counted object that tells when it goes: the live count of all of them,
// and optionally its tag appended to a list of released tags.
class CountedObject : public ITNType {
public:
    explicit CountedObject(int32_t tag = 0, std::vector<int32_t>* released = nullptr)
        : tag_(tag), released_(released)
    {
        ++live_;
    }
    ~CountedObject() override
    {
        --live_;
        if (released_ != nullptr)
            released_->push_back(tag_);
    }

    static int64_t Live() { return live_; }

private:
    int32_t tag_;
    std::vector<int32_t>* released_;
    static inline std::atomic<int64_t> live_{0};
};

} // namespace testing
} // namespace tnfoundation
