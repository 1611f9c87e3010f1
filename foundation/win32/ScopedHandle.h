#pragma once

namespace tnfoundation {
namespace win32 {

// One handle of the kind Traits describes, given back when the scope ends,
// also when an exception leaves it. Traits names the Handle type, the value
// None() that holds nothing, Release (no exception: a handle that does not go
// is lost) and, for holders that offer Close, the throwing wrapper Close.
template <class Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    explicit ScopedHandle(Handle handle) noexcept : handle_(handle) {}
    ~ScopedHandle()
    {
        if (handle_ != Traits::None())
            Traits::Release(handle_);
    }

    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Handle Get() const { return handle_; }
    // Gives the handle back now; a failure is the wrapper's exception.
    void Close()
    {
        const Handle handle = handle_;
        handle_ = Traits::None();
        Traits::Close(handle);
    }

private:
    Handle handle_;
};

} // namespace win32
} // namespace tnfoundation
