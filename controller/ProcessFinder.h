// Running processes, found by executable file name or by image path in the
// system's process list.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace sorvic {
namespace tarnel {
namespace impl {

class WMIQueryProxy;

// Every lookup takes a fresh snapshot of the process list and keeps nothing.
// Process ids are unsigned; 0 means that nothing was found.
class ProcessFinder {
public:
    ProcessFinder() noexcept;

    // The instance's worker, not owned: the first lookup lets it settle
    // before it walks the list. It must outlive the finder's lookups.
    void SetQueryProxy(const WMIQueryProxy* proxy) noexcept;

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
    void LetWorkerSettle() noexcept;

    const WMIQueryProxy* queryProxy_;
    std::atomic<bool> settleAwaited_;
};

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
