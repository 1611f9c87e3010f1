#pragma once

#include <windows.h>

namespace tnfoundation {
namespace win32 {

// Closes one opened registry key when its scope ends, also when an exception
// leaves it. Null holds nothing.
class RegistryKeyHolder {
public:
    explicit RegistryKeyHolder(HKEY key) noexcept : key_(key) {}
    ~RegistryKeyHolder();

    RegistryKeyHolder(const RegistryKeyHolder&) = delete;
    RegistryKeyHolder& operator=(const RegistryKeyHolder&) = delete;

    HKEY Get() const { return key_; }

private:
    HKEY key_;
};

} // namespace win32
} // namespace tnfoundation
