#pragma once

#include <cstdarg>

namespace tnfoundation {
namespace base {

// A variable argument list that is ended also when an exception leaves the
// function that started it: va_start(list.args, lastNamedParameter).
struct ArgumentList {
    va_list args;

    ArgumentList() = default;
    ~ArgumentList() { va_end(args); }
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;
};

} // namespace base
} // namespace tnfoundation
