#pragma once

#include <cstdint>

#include "foundation/base/TNMemory.h"

namespace tnfoundation {
namespace data {
class ITNString;
class ITNStringAppender;
} // namespace data

// Root of the reference-counted objects. The count is set by the allocation
// form, never by a constructor: new Class(arguments) gives count 1,
// new (where, TNMemory::Static) Class(arguments) an immortal object in static
// storage. Make objects only with a constructor that the class itself
// declares: new Class() of a class with an implicit default constructor
// zero-initialises the whole object, count included.
class ITNType : public base::TNMemory {
public:
    // The count of an immortal object; counting operations leave it alone.
    static constexpr int32_t kImmortal = INT32_MIN;
    // RetainCount's answer for an immortal object.
    static constexpr uint32_t kImmortalRetainCount = 666;

    ~ITNType() override;

    // Default: identity.
    virtual bool Equals(ITNType* other);
    // Default: the address, high 32 bits XOR low 32 bits.
    virtual uint32_t Hash();
    // Default: "<%& %#p>", the class name and the address.
    virtual void Describe(data::ITNStringAppender& out);

    // One more reference; null and immortal objects are returned unchanged.
    template <class T>
    static T* Retain(T* object)
    {
        RetainObject(object);
        return object;
    }
    // One reference less; the last one destroys the object. Null and immortal
    // objects: nothing. An exception out of the destruction ends the process.
    static void Release(const ITNType* object) noexcept;
    // Hands the caller's reference to the calling thread's current
    // autorelease pool. No-throw.
    template <class T>
    static T* AutoRelease(T* object) noexcept
    {
        AutoReleaseObject(object);
        return object;
    }
    // 0 for null, 666 for an immortal object, else the count. Diagnostics only.
    static uint32_t RetainCount(const ITNType* object);
    // The qualified dynamic class name, autoreleased; "<nullptr>" for null.
    static data::ITNString* ClassName(const ITNType* object);
    // What the object's Describe writes, autoreleased. The object must not be null.
    static data::ITNString* Description(ITNType* object);

    // The allocation forms, each setting the count (1, or immortal for Static).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, ExtraBytes extra);
    static void* operator new(std::size_t size, void* where) noexcept;
    static void* operator new(std::size_t size, void* where, StaticStorage) noexcept;
    // Paired with the forms above: the heap forms free, the placement forms do nothing.
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void operator delete(void* memory, ExtraBytes extra) noexcept;
    static void operator delete(void* memory, void* where) noexcept;
    static void operator delete(void* memory, void* where, StaticStorage) noexcept;

protected:
    // Leaves the count as the allocation set it.
    ITNType() noexcept {}
    ITNType(const ITNType&) = delete;
    ITNType& operator=(const ITNType&) = delete;

private:
    static bool IsImmortal(const ITNType* object) noexcept;
    static void RetainObject(const ITNType* object);
    static void AutoReleaseObject(const ITNType* object) noexcept;
    static void* WithCount(void* memory, int32_t count) noexcept;

    mutable int32_t refCount_;
};

} // namespace tnfoundation
