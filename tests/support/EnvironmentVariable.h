#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// Sets or removes one variable of the process environment for a test and
// puts back what stood there when the holder goes. Goes through _wputenv,
// which both _wgetenv and GetEnvironmentVariableW see.
class EnvironmentVariable {
public:
    // A null value removes the variable. An empty value cannot be set: the
    // runtime library takes it for a removal.
    EnvironmentVariable(const std::wstring& name, const wchar_t* value);
    ~EnvironmentVariable();

    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

    // Sets (or with null removes) it again; the value from before the holder
    // still comes back at the end.
    void Set(const wchar_t* value) const;

private:
    std::wstring name_;
    bool wasSet_;
    std::wstring previous_;
};

} // namespace testing
} // namespace tnfoundation
