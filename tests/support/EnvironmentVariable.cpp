/*
 * Changes an environment variable for a scope. The constructor saves the old value before the
 * first Set, and the destructor gives it back, or null if there was none.
 */
#include "support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tnfoundation {
namespace testing {

EnvironmentVariable::EnvironmentVariable(const std::wstring& name, const wchar_t* value)
    : name_(name), wasSet_(false)
{
    if (const wchar_t* previous = _wgetenv(name_.c_str())) {
        wasSet_ = true;
        // Copied, because a later _wputenv may invalidate the pointer from _wgetenv.
        previous_ = previous;
    }
    Set(value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    Set(wasSet_ ? previous_.c_str() : nullptr);
}

void EnvironmentVariable::Set(const wchar_t* value) const
{
    // "NAME=" removes the variable.
    const std::wstring assignment = name_ + L"=" + (value ? value : L"");
    EXPECT_EQ(0, _wputenv(assignment.c_str())) << "cannot set " << ::testing::PrintToString(name_);
}

} // namespace testing
} // namespace tnfoundation
