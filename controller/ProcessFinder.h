// Running processes, found by executable file name or by image path in the
// system's process list.
#pragma once

#include <cstdint>
#include <string>

namespace sorvic {
namespace tarnel {
namespace impl {

// Every lookup takes a fresh snapshot of the process list and keeps nothing;
// none waits for the instance's WMI worker, which the walk does not need.
// Process ids are unsigned; 0 means that nothing was found.
class ProcessFinder {
public:
    ProcessFinder() noexcept;

    // The first process whose executable file name (with its extension) is
    // name, exactly, letter case included. 0 for an empty name. Throws
    // std::invalid_argument when name is not well-formed UTF-8.
    uint32_t FindProcessIdByName(const std::string& name);
    // The first process whose image path, as the system reports it, is path
    // but for the case of the letters A to Z. 0 for an empty path, and for
    // processes whose path cannot be read. Throws as FindProcessIdByName.
    uint32_t FindProcessIdByPath(const std::string& path);

    // The image path of the process into buffer, capacity code units with
    // the terminating NUL; false when the process cannot be opened or the
    // path does not fit.
    static bool GetProcessImagePath(wchar_t* buffer, uint32_t capacity, uint32_t processId) noexcept;

    // What the core passes as the installed-products connector's last
    // argument when it resolves a specifier for a process lookup.
    static bool LookupFlag() noexcept { return false; }

private:
    uint32_t FindProcessId(const std::string& text, bool byPath);
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
