#pragma once

#include <cstddef>
#include <cstdint>

namespace tnfoundation {
namespace data { class ITNString; }
namespace util { class ITNStackTrace; }

namespace base {

// Root of every exception the foundation throws. Not reference-counted and
// unrelated to std::exception: handlers that must not let anything pass catch
// it by reference next to std::exception and a catch-all.
class ITNException {
public:
    virtual ~ITNException();

    // The message and the back trace, without a new reference; either may be null.
    virtual data::ITNString* Message() const = 0;
    virtual util::ITNStackTrace* Trace() const = 0;
    // Writes the class name, the message and the trace to the default log.
    virtual void Log(int32_t level) const = 0;

    // Dynamic class name of the exception, autoreleased.
    static data::ITNString* ClassName(const ITNException& error);

    // A copy the runtime keeps on the heap goes back with free.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

protected:
    ITNException() = default;
    ITNException(const ITNException&) = default;
    ITNException& operator=(const ITNException&) = delete;
};

} // namespace base
} // namespace tnfoundation
