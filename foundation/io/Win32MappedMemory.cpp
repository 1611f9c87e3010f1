#include "foundation/io/Win32MappedMemory.h"

#include "foundation/Ref.h"
#include "foundation/base/ArgumentChecks.h"
#include "foundation/data/Data.h"
#include "foundation/io/ITNChannel.h"
#include "foundation/system/Win32Domain.h"
#include "foundation/win32/FileMapping.h"
#include "foundation/win32/KernelHandleHolder.h"

namespace tnfoundation {
namespace io {

namespace {

// The page protection of the mapping and the access of its view for a mode.
struct MappingAccess {
    DWORD protection;
    DWORD viewAccess;
};

MappingAccess AccessFor(uint32_t mode)
{
    switch (mode) {
    case Win32MappedMemory::ReadOnly:
        return {PAGE_READONLY, FILE_MAP_READ};
    case Win32MappedMemory::ReadWrite:
        return {PAGE_READWRITE, FILE_MAP_WRITE};
    default:
        return {PAGE_WRITECOPY, FILE_MAP_COPY};
    }
}

} // namespace

Win32MappedMemory* Win32MappedMemory::Map(ITNChannel* channel, uint32_t mode, int64_t, int32_t size)
{
    base::CheckNotNull(channel);
    // A negative size would reach the system as a size of almost 4 GiB, and a
    // writable mapping grows its file to that.
    base::CheckSize(size);
    const HANDLE file = channel->Handle();
    // The system would map fresh zeroed memory for INVALID_HANDLE_VALUE
    // instead of the file of a closed channel.
    if (file == INVALID_HANDLE_VALUE)
        system::ThrowWin32CallError("CreateFileMapping", ERROR_INVALID_HANDLE);
    const MappingAccess access = AccessFor(mode);
    Ref<Win32MappedMemory> memory(new Win32MappedMemory(mode));
    // Closed once the view has been made or has failed: the view stays valid
    // without it.
    const win32::KernelHandleHolder mapping(
        win32::CreateFileMapping(file, nullptr, access.protection, 0, static_cast<DWORD>(size), nullptr));
    memory->view_ = static_cast<uint8_t*>(win32::MapViewOfFile(mapping.Get(), access.viewAccess, 0, 0,
                                                               static_cast<SIZE_T>(static_cast<int64_t>(size))));
    memory->length_ = static_cast<uint64_t>(size);
    return ITNType::AutoRelease(memory.Detach());
}

Win32MappedMemory::~Win32MappedMemory()
{
    if (view_ != nullptr)
        ::UnmapViewOfFile(view_);
}

data::ITNData* Win32MappedMemory::Clone()
{
    if (mode_ == ReadOnly)
        return ITNType::Retain(this);
    data::ITNData* copy;
    data::Data::Create(&copy, view_, static_cast<int64_t>(length_));
    return copy;
}

const uint8_t* Win32MappedMemory::Bytes()
{
    return view_;
}

uint64_t Win32MappedMemory::Length()
{
    return length_;
}

} // namespace io
} // namespace tnfoundation
