#pragma once

#include "foundation/data/UTF16Base.h"

namespace tnfoundation {
namespace base { class ITNAllocator; }

namespace data {

// A string over NUL-terminated units it does not copy; the owner frees them
// when the wrapper goes.
class UTF16Wrapper : public UTF16Base {
public:
    // One reference; the owner is retained.
    static UTF16Wrapper* Create(const wchar_t* units, uint32_t length, base::ITNAllocator* owner);

    const wchar_t* UTF16CString() override;
    const wchar_t* DirectChars() override;

private:
    UTF16Wrapper(const wchar_t* units, uint32_t length, base::ITNAllocator* owner) noexcept;
    ~UTF16Wrapper() override;

    const wchar_t* chars_;
    base::ITNAllocator* owner_;
};

} // namespace data
} // namespace tnfoundation
