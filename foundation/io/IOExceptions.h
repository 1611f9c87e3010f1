#pragma once

#include "foundation/system/TNSysError.h"

namespace tnfoundation {
namespace io {

// A wait or a transfer ran out of time; not a system error (no domain, no code).
TN_DECLARE_EXCEPTION(TNTimeOut, base::TNException);

// The input ended; the source names where (a channel's Source value, or 0).
class TNEndOfFile : public base::TNException {
public:
    TN_EXCEPTION_CONSTRUCTOR explicit TNEndOfFile(data::ITNString* message);
    TN_EXCEPTION_CONSTRUCTOR TNEndOfFile(data::ITNString* message, const void* source);
    TNEndOfFile(const TNEndOfFile&) = default;
    ~TNEndOfFile() override;

    const void* Source() const { return source_; }

private:
    const void* source_;
};

TN_DECLARE_SYS_ERROR(TNFileExists);
TN_DECLARE_SYS_ERROR(TNFileNotFound);
TN_DECLARE_SYS_ERROR(TNDiskFull);

[[noreturn]] void ThrowEndOfFileF(const char* format, ...);
[[noreturn]] void ThrowTimeOutF(const char* format, ...);

} // namespace io
} // namespace tnfoundation
