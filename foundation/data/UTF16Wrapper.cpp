/*
 * Presents existing units as a string and ties their lifetime to it, holding a reference to the
 * allocator that must free them.
 */
#include "foundation/data/UTF16Wrapper.h"

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ITNAllocator.h"

namespace tnfoundation {
namespace data {

UTF16Wrapper::UTF16Wrapper(const wchar_t* units, uint32_t length, base::ITNAllocator* owner) noexcept
    : UTF16Base(length), chars_(units), owner_(Retain(owner))
{
}

UTF16Wrapper::~UTF16Wrapper()
{
    // The units go first, since releasing the owner may destroy the allocator that frees them.
    owner_->Free(const_cast<wchar_t*>(chars_));
    Release(owner_);
}

UTF16Wrapper* UTF16Wrapper::Create(const wchar_t* units, uint32_t length, base::ITNAllocator* owner)
{
    // Required for length 0 too.
    base::CheckNotNull(units);
    base::CheckNotNull(owner);
    return new UTF16Wrapper(units, length, owner);
}

const wchar_t* UTF16Wrapper::UTF16CString()
{
    return chars_;
}

const wchar_t* UTF16Wrapper::DirectChars()
{
    return chars_;
}

} // namespace data
} // namespace tnfoundation
