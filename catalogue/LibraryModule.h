// Holder of one loaded run-time library.
#pragma once

#include <windows.h>

// Frees the module it holds (when not null) when it goes.
class LibraryModule
{
public:
    explicit LibraryModule(HMODULE module = nullptr) noexcept
        : module_(module)
    {
    }
    ~LibraryModule();

    LibraryModule(const LibraryModule&) = delete;
    LibraryModule& operator=(const LibraryModule&) = delete;

    HMODULE Get() const noexcept { return module_; }

private:
    HMODULE module_;
};
