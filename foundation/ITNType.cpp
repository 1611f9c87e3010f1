/*
 * Keeps the reference count inside the object: the allocation form writes it before the
 * constructor runs, and counting then changes it atomically. A negative count marks an immortal
 * object, which retaining, releasing and autoreleasing leave alone. The release that finds a count
 * of 1 deletes the object through its virtual destructor. The virtual defaults give identity, a
 * hash of the address and a short description.
 */
#include "foundation/ITNType.h"

#include <typeinfo>

#include "foundation/base/AutoReleasePool.h"
#include "foundation/base/FatalError.h"
#include "foundation/base/TypeName.h"
#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {

ITNType::~ITNType() = default;

bool ITNType::Equals(ITNType* other)
{
    return other == this;
}

uint32_t ITNType::Hash()
{
    const uint64_t address = reinterpret_cast<uintptr_t>(this);
    // Address 0x0000000100000010 gives 0x1 ^ 0x10 = 0x11. A class that overrides Equals must
    // override Hash too, or equal objects would hash differently.
    return static_cast<uint32_t>(address >> 32) ^ static_cast<uint32_t>(address);
}

void ITNType::Describe(data::ITNStringAppender& out)
{
    data::ITNStringAppender::AppendFormat(&out, "<%& %#p>", this, this);
}

bool ITNType::IsImmortal(const ITNType* object) noexcept
{
    // Counting never writes an immortal mark, so a relaxed load suffices; it
    // keeps the read free of a data race with other threads' counting.
    return __atomic_load_n(&object->refCount_, __ATOMIC_RELAXED) < 0;
}

void ITNType::RetainObject(const ITNType* object)
{
    if (object == nullptr || IsImmortal(object))
        return;
    __atomic_add_fetch(&object->refCount_, 1, __ATOMIC_SEQ_CST);
}

void ITNType::Release(const ITNType* object) noexcept
{
    if (object == nullptr || IsImmortal(object))
        return;
    // fetch_sub returns the count before the subtraction: 2 means another reference remains, 1
    // means this was the last.
    if (__atomic_fetch_sub(&object->refCount_, 1, __ATOMIC_SEQ_CST) > 1)
        return;
    base::CallNoThrow("tnfoundation::ITNType::Release", [object] { delete object; });
}

void ITNType::AutoReleaseObject(const ITNType* object) noexcept
{
    if (object == nullptr || IsImmortal(object))
        return;
    // The count stays as it is, because the caller's reference passes to the pool.
    base::CallNoThrow("tnfoundation::ITNType::AutoRelease",
                      [object] { base::AutoReleasePool::Add(const_cast<ITNType*>(object)); });
}

uint32_t ITNType::RetainCount(const ITNType* object)
{
    if (object == nullptr)
        return 0;
    const int32_t count = __atomic_load_n(&object->refCount_, __ATOMIC_SEQ_CST);
    // Without this case a negative count would turn into a huge unsigned number.
    return count < 0 ? kImmortalRetainCount : static_cast<uint32_t>(count);
}

data::ITNString* ITNType::ClassName(const ITNType* object)
{
    if (object == nullptr)
        return impl::TNLiteralCache::Add("<nullptr>", 9);
    return base::TypeName(typeid(*object));
}

data::ITNString* ITNType::Description(ITNType* object)
{
    impl::UTF16BuilderT<255> text;
    object->Describe(text);
    return text.DetachAutoreleased();
}

void* ITNType::WithCount(void* memory, int32_t count) noexcept
{
    // Written before construction, so a constructor must not initialise refCount_, or this value
    // is lost.
    static_cast<ITNType*>(memory)->refCount_ = count;
    return memory;
}

void* ITNType::operator new(std::size_t size)
{
    return WithCount(TNMemory::operator new(size), 1);
}

void* ITNType::operator new(std::size_t size, ExtraBytes extra)
{
    return WithCount(TNMemory::operator new(size, extra), 1);
}

void* ITNType::operator new(std::size_t, void* where) noexcept
{
    return WithCount(where, 1);
}

void* ITNType::operator new(std::size_t, void* where, StaticStorage) noexcept
{
    return WithCount(where, kImmortal);
}

void ITNType::operator delete(void* memory, std::size_t size) noexcept
{
    TNMemory::operator delete(memory, size);
}

// Besides explicit calls, the language calls this form when a constructor throws after the
// matching new.
void ITNType::operator delete(void* memory, ExtraBytes extra) noexcept
{
    TNMemory::operator delete(memory, extra);
}

void ITNType::operator delete(void* memory, void* where) noexcept
{
    TNMemory::operator delete(memory, where);
}

void ITNType::operator delete(void* memory, void* where, StaticStorage) noexcept
{
    TNMemory::operator delete(memory, where, Static);
}

} // namespace tnfoundation
