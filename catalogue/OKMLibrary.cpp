#include "catalogue/OKMLibrary.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr uint32_t kInitialCapacity = 1024;

}  // namespace

OKMLibrary::OKMLibrary(const sorvic::tarnel::impl::ConfigMap* config)
    : module(LoadLibraryFromDir(sorvic::tarnel::impl::ConfigValue(config, sorvic::tarnel::impl::kOKMLibDirKey), kOKMLibraryFileName))
    , getInstalledProductsList(
          GetEntryPoint<OKMGetInstalledProductsListFunction>(module.Get(), kOKMGetInstalledProductsListName))
    , capacity(kInitialCapacity)
    , buffer(kInitialCapacity + 1, L'\0')
{
}

bool OKMLibrary::GetInstalledProductsList(bool flag)
{
    if (!getInstalledProductsList)
        return false;
    length = 0;
    std::fill(buffer.begin(), buffer.end(), L'\0');
    // The first call, told of no room, asks for the size.
    int32_t result = GuardedLibraryCall(getInstalledProductsList, flag, buffer.data(), &length);
    for (int call = 0; call < kOKMCallsAfterTheFirst; ++call) {
        if (result == kOKMBufferTooSmall && !Grow(length))
            return false;
        // The whole buffer, never more: a list that gained a product since
        // the size was asked for may still fit.
        length = capacity;
        result = GuardedLibraryCall(getInstalledProductsList, flag, buffer.data(), &length);
        // Readers rely on the text ending within the buffer.
        buffer[capacity] = L'\0';
        // "Too small" again: the list grew between the calls.
        if (result != kOKMBufferTooSmall)
            break;
    }
    return result == kOKMSuccess && length <= capacity;
}

bool OKMLibrary::Grow(uint32_t needed)
{
    // In 64 bits: 1.25 times a 32-bit length need not fit 32 bits, and a
    // wrapped capacity would be smaller than what the library is told.
    const uint64_t grown = static_cast<uint64_t>(static_cast<double>(needed) * growthFactor);
    if (grown > kOKMCapacityLimit)
        return false;
    // A list of the length before needs the buffer it had: kept, not made
    // again at every fetch.
    if (grown == capacity)
        return true;
    // The new buffer is made before the old one goes, so a failed allocation
    // leaves a whole buffer behind.
    std::vector<wchar_t> replacement(static_cast<size_t>(grown) + 1, L'\0');
    buffer.swap(replacement);
    capacity = static_cast<uint32_t>(grown);
    return true;
}

void OKMLibrary::SaveSnapshot()
{
    snapshot.assign(buffer.data());
    snapshotLength = length;
    hasSnapshot = true;
}

bool OKMLibrary::DiffersFromSnapshot() const noexcept
{
    if (!hasSnapshot || length != snapshotLength)
        return true;
    return std::wcscmp(buffer.data(), snapshot.c_str()) != 0;
}
