#include "foundation/data/UTF16Base.h"

#include "foundation/base/ArgumentChecks.h"

namespace tnfoundation {
namespace data {

uint32_t UTF16Base::Hash()
{
    // Threads that fill the cache at once write the same value.
    uint32_t hash = __atomic_load_n(&hash_, __ATOMIC_RELAXED);
    if (hash == 0) {
        hash = ITNString::Hash();
        __atomic_store_n(&hash_, hash, __ATOMIC_RELAXED);
    }
    return hash;
}

ITNString* UTF16Base::Clone()
{
    return Retain(this);
}

int32_t UTF16Base::Length()
{
    return static_cast<int32_t>(length_);
}

wchar_t UTF16Base::CharAt(int32_t index)
{
    base::CheckIndex(index, length_);
    return UTF16CString()[index];
}

} // namespace data
} // namespace tnfoundation
