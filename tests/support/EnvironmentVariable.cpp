#include "support/EnvironmentVariable.h"

#include <cstdlib>

namespace tnfoundation {
namespace testing {

EnvironmentVariable::EnvironmentVariable(const std::wstring& name, const wchar_t* value)
    : name_(name)
{
    const wchar_t* previous = _wgetenv(name.c_str());
    wasSet_ = previous != nullptr;
    if (previous)
        previous_ = previous;
    Put(name_, value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    Put(name_, wasSet_ ? previous_.c_str() : nullptr);
}

void EnvironmentVariable::Put(const std::wstring& name, const wchar_t* value)
{
    // "name=" removes the variable.
    _wputenv((name + L"=" + (value ? value : L"")).c_str());
}

} // namespace testing
} // namespace tnfoundation
