#pragma once

#include "foundation/base/TNException.h"

namespace tnfoundation {
namespace system {

// An error the operating system or the runtime library reported by number:
// the domain ("Posix" or "Win32") and the code of that domain.
class TNSysError : public base::TNException {
public:
    TN_EXCEPTION_CONSTRUCTOR TNSysError(data::ITNString* message, const char* domain, int32_t code);
    TNSysError(const TNSysError&) = default;
    ~TNSysError() override;

    const char* Domain() const { return domain_; }
    int32_t Code() const { return code_; }

protected:
    // For the derived classes, whose constructor frame is left out of the trace.
    TN_EXCEPTION_CONSTRUCTOR TNSysError(data::ITNString* message, const char* domain, int32_t code,
                                        int32_t skipFrames);

private:
    const char* domain_;
    int32_t code_;
};

// Members of the system branch without fields of their own.
#define TN_DECLARE_SYS_ERROR(Name)                                                                  \
    class Name : public ::tnfoundation::system::TNSysError {                                        \
    public:                                                                                         \
        TN_EXCEPTION_CONSTRUCTOR Name(data::ITNString* message, const char* domain, int32_t code); \
        Name(const Name&) = default;                                                                \
        ~Name() override;                                                                           \
    }

TN_DECLARE_SYS_ERROR(TNAccessDenied);

} // namespace system
} // namespace tnfoundation
