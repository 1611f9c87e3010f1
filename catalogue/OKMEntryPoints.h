// The installer library's entry point as this system calls it; the test
// stand-in includes it too, so that caller and library cannot drift apart.
#pragma once

#include <cstdint>

// flag: always false from this system. *length: on entry the number of units
// the library may write into buffer; after success the length of the
// NUL-terminated text written there, after kOKMBufferTooSmall the number of
// units needed, NUL included. Any other result is a failure.
using OKMGetInstalledProductsListFunction = int32_t(bool flag, wchar_t* buffer, uint32_t* length);

constexpr const char* kOKMLibraryFileName = "OKM.dll";
constexpr const char* kOKMGetInstalledProductsListName = "OKMGetInstalledProductsList";
constexpr int32_t kOKMSuccess = 0;
constexpr int32_t kOKMBufferTooSmall = 138;
