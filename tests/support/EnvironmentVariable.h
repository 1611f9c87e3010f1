#pragma once

#include <string>

namespace tnfoundation {
namespace testing {

// Sets an environment variable for a scope, then gives it back the value it
// had (or removes it). Through _wputenv, which both _wgetenv and
// GetEnvironmentVariableW see.
class EnvironmentVariable {
public:
    // value null removes the variable.
    EnvironmentVariable(const std::wstring& name, const wchar_t* value);
    ~EnvironmentVariable();

    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    static void Put(const std::wstring& name, const wchar_t* value);

    std::wstring name_;
    bool wasSet_;
    std::wstring previous_;
};

} // namespace testing
} // namespace tnfoundation
