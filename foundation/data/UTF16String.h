#pragma once

#include "foundation/data/UTF16Base.h"

namespace tnfoundation {
namespace data {

// A string whose units and terminator follow the object in its own block.
class UTF16String : public UTF16Base {
public:
    // Where the units start in a block that holds a UTF16String: builders
    // leave this much room in front of their units.
    static constexpr std::size_t kUnitsOffset = 20;

    // A copy of length units; one reference.
    static UTF16String* Create(const wchar_t* units, int32_t length);
    // A copy of the string's units in the range; one reference.
    static UTF16String* Substring(ITNString* string, TNRange range);
    // The units of first followed by those of second; one reference.
    static UTF16String* Concat(ITNString* first, ITNString* second);
    // Turns a heap block from malloc, which holds length units at
    // kUnitsOffset and room for one more, into a string; one reference.
    static UTF16String* InitInPlace(void* block, uint32_t length);

    const wchar_t* UTF16CString() override;
    const wchar_t* DirectChars() override;

private:
    explicit UTF16String(uint32_t length) noexcept;
    // A string of length units not filled yet, in one zeroed block.
    static UTF16String* Allocate(int64_t length);

    wchar_t units_[1];
};

} // namespace data
} // namespace tnfoundation
