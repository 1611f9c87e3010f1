#pragma once

#include "foundation/ITNType.h"

namespace tnfoundation {

// Holds one reference to an object and gives it up when the scope ends, also
// when an exception leaves it.
template <class T>
class Ref {
public:
    Ref() noexcept : object_(nullptr) {}
    // Takes over a reference the caller holds.
    explicit Ref(T* object) noexcept : object_(object) {}
    ~Ref() { ITNType::Release(object_); }

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    operator T*() const noexcept { return object_; }
    // For the creation forms that store a new reference: Create(&ref, ...).
    // Gives up the reference held so far.
    T** operator&() noexcept
    {
        Reset(nullptr);
        return &object_;
    }
    // Gives up the reference held so far and takes over another one.
    void Reset(T* object) noexcept
    {
        T* previous = object_;
        object_ = object;
        ITNType::Release(previous);
    }
    // Hands the reference over to the caller.
    T* Detach() noexcept
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    T* object_;
};

} // namespace tnfoundation
