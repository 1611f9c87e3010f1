#pragma once

#include <windows.h>

namespace tnfoundation {
namespace io {

// One folder search: its handle and the heap record of the entry found, both
// given back when the scope ends, also when an exception leaves it.
class FindHandleHolder {
public:
    // Starts the search (FindFirstFile's exception when it cannot).
    explicit FindHandleHolder(const wchar_t* pattern);
    ~FindHandleHolder();

    FindHandleHolder(const FindHandleHolder&) = delete;
    FindHandleHolder& operator=(const FindHandleHolder&) = delete;

    // The entry found last.
    const WIN32_FIND_DATAW& Entry() const { return *data_; }
    // Whether the entry is "." or "..".
    bool IsDotEntry() const;
    // Moves on to the next entry; false after the last one.
    bool Next();

private:
    WIN32_FIND_DATAW* data_;
    HANDLE handle_;
};

} // namespace io
} // namespace tnfoundation
