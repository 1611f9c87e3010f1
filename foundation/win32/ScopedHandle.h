#pragma once

namespace tnfoundation {
namespace win32 {

// One handle of the kind Traits describes, given back when the scope ends,
// also when an exception leaves it. Traits names the Handle type, the value
// None() that holds nothing, IsNone (whether a value the system hands out
// means nothing held: None() and, for some kinds, another failure value too),
// Free (no exception: a handle that does not go is lost) and, for holders
// that offer Close, the throwing wrapper Close.
template <class Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    // Every value that means nothing is kept as None().
    explicit ScopedHandle(Handle handle) noexcept : handle_(Traits::IsNone(handle) ? Traits::None() : handle) {}
    ~ScopedHandle()
    {
        if (handle_ != Traits::None())
            Traits::Free(handle_);
    }

    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::None(); }

    // Gives the handle back now; a failure is the wrapper's exception.
    void Close()
    {
        const Handle handle = handle_;
        handle_ = Traits::None();
        Traits::Close(handle);
    }
    // Hands the handle over to the caller, who gives it back; the holder
    // then holds nothing.
    Handle Release() noexcept
    {
        const Handle handle = handle_;
        handle_ = Traits::None();
        return handle;
    }

private:
    Handle handle_;
};

// The traits of the kinds whose calls fail with null, so that null holds
// nothing; free gives a handle back.
template <class HandleType, auto free>
struct NullHandleTraits {
    using Handle = HandleType;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle handle) { return handle == nullptr; }
    static void Free(Handle handle) noexcept { free(handle); }
};

} // namespace win32
} // namespace tnfoundation
