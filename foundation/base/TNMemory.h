#pragma once

#include <cstddef>

namespace tnfoundation {
namespace base {

// Root of the classes whose objects live in memory from the C runtime heap
// (malloc, calloc, free) or in storage their creator provides. Counted
// objects (ITNType) redeclare these forms to set the reference count.
class TNMemory {
public:
    // Tag of the form that places an immortal object in static storage.
    struct StaticStorage {};
    static constexpr StaticStorage Static{};

    // Zeroed bytes that follow the object in its block (a trailing inline array).
    struct ExtraBytes {
        std::size_t count;
    };

    // Static storage for the one object of class T, never destroyed: the
    // singletons outlive every object, the final drain at unload included.
    template <class T>
    static void* StaticStorageFor() noexcept
    {
        alignas(T) static unsigned char storage[sizeof(T)];
        return storage;
    }

    // Destructors may throw: the last Release turns that into a fatal report.
    virtual ~TNMemory() noexcept(false);

    // malloc(size), not cleared; TNOutOfMemory on failure.
    static void* operator new(std::size_t size);
    // calloc(size + extra, 1); TNOutOfMemory on failure.
    static void* operator new(std::size_t size, ExtraBytes extra);
    // The caller's storage.
    static void* operator new(std::size_t size, void* where) noexcept;
    static void* operator new(std::size_t size, void* where, StaticStorage) noexcept;

    static void operator delete(void* memory, std::size_t size) noexcept;
    // Matching forms for a constructor that throws; the placement forms free nothing.
    static void operator delete(void* memory, ExtraBytes extra) noexcept;
    static void operator delete(void* memory, void* where) noexcept;
    static void operator delete(void* memory, void* where, StaticStorage) noexcept;

protected:
    TNMemory() noexcept {}
    TNMemory(const TNMemory&) noexcept {}
    TNMemory& operator=(const TNMemory&) noexcept { return *this; }
};

} // namespace base
} // namespace tnfoundation
