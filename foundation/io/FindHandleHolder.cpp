/*
 * Runs one folder search through a single heap record: the constructor fills it with the first
 * entry and Next overwrites it, so a caller uses an entry before moving on.
 */
#include "foundation/io/FindHandleHolder.h"

#include "foundation/base/Malloc.h"
#include "foundation/win32/Find.h"

namespace tnfoundation {
namespace io {

FindHandleHolder::FindHandleHolder(const wchar_t* pattern)
    // On the heap, so that a deep recursion over folders keeps its frames small.
    : data_(static_cast<WIN32_FIND_DATAW*>(base::Malloc::Alloc(sizeof(WIN32_FIND_DATAW)))),
      handle_(INVALID_HANDLE_VALUE)
{
    // A constructor that throws gets no destructor call, so the record has to be freed here.
    try {
        handle_ = win32::FindFirstFile(pattern, data_);
    } catch (...) {
        base::Malloc::Dealloc(data_);
        throw;
    }
}

FindHandleHolder::~FindHandleHolder()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        ::FindClose(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    base::Malloc::Dealloc(data_);
}

bool FindHandleHolder::IsDotEntry() const
{
    const wchar_t* name = data_->cFileName;
    // The tests stop at the first mismatch: ".git" fails at name[1], "..a" at name[2].
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

bool FindHandleHolder::Next()
{
    return win32::FindNextFile(handle_, data_);
}

} // namespace io
} // namespace tnfoundation
