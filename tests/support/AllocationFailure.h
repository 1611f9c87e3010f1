#pragma once

#include <cstdint>

namespace tnfoundation {
namespace testing {

// Makes one allocation of the calling thread through the global operator new
// fail with std::bad_alloc: the nth from now (counting from 1). Disarmed when
// the holder goes. Every test program links the replaced operator new; it
// allocates with malloc while nothing is armed.
class AllocationFailure {
public:
    explicit AllocationFailure(int64_t nth);
    ~AllocationFailure();

    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Whether the failing allocation came.
    bool Fired() const;
};

} // namespace testing
} // namespace tnfoundation
