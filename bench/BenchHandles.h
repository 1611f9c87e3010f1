// Holders of the bench's own kernel handles and modules, closed when their
// scope ends.
#pragma once

#include <windows.h>

namespace bench {

class Handle
{
public:
    // Null and INVALID_HANDLE_VALUE both hold nothing.
    explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle()
    {
        if (handle_)
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Closes the handle held and holds this one.
    void Reset(HANDLE handle)
    {
        Handle previous(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

class Module
{
public:
    explicit Module(const wchar_t* path) : module_(::LoadLibraryW(path)) {}
    ~Module()
    {
        if (module_)
            ::FreeLibrary(module_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The entry point, or null.
    template <class Function>
    Function* Entry(const char* name) const
    {
        return module_ ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)))
                       : nullptr;
    }

private:
    HMODULE module_;
};

}  // namespace bench
