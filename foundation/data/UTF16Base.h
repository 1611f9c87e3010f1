#pragma once

#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace data {

// The UTF-16 strings with contiguous units: immutable in place, so Clone
// gives the string itself, and the hash is computed once.
class UTF16Base : public ITNString {
public:
    // The cached string hash (0: not computed yet).
    uint32_t Hash() override;
    // This string with one more reference.
    ITNString* Clone() override;
    int32_t Length() override;
    wchar_t CharAt(int32_t index) override;

protected:
    explicit UTF16Base(uint32_t length) noexcept : length_(length), hash_(0) {}

    uint32_t length_;
    uint32_t hash_;
};

} // namespace data
} // namespace tnfoundation
