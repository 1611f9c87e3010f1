#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/data/ITNString.h"
#include "foundation/system/TNSysError.h"

namespace tnfoundation {
namespace testing {

// Expects call to throw Expected (a TNSysError class) with the code and a
// message made of text, then " <code: system text>". Needs a pool.
template <class Expected, class Call>
void ExpectSysError(Call call, int32_t code, const std::string& text)
{
    try {
        call();
        ADD_FAILURE() << "no exception; expected " << text;
    } catch (const Expected& error) {
        EXPECT_EQ(code, error.Code()) << text;
        EXPECT_STREQ("Win32", error.Domain());
        const std::string message = error.Message()->UTF8CString();
        const std::string start = text + " <" + std::to_string(code) + ": ";
        EXPECT_EQ(start, message.substr(0, start.size())) << message;
    }
}

} // namespace testing
} // namespace tnfoundation
