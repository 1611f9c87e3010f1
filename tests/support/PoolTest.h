/*
 * Gives test fixtures an autorelease pool and turns the library's strings into std::wstring, so
 * that tests can compare them.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {
namespace testing {

// A test with an autorelease pool for the objects it makes.
template <class Base>
class WithPool : public Base {
private:
    // A member of the class derived from Base: it is built after Base and goes before it, so it is
    // still open during SetUp and TearDown.
    base::AutoReleasePoolScope pool_;
};

using PoolTest = WithPool<::testing::Test>;
template <class Param>
using PoolTestWithParam = WithPool<::testing::TestWithParam<Param>>;

inline std::wstring TextOf(const impl::UTF16Builder& builder)
{
    return std::wstring(builder.Chars(), static_cast<size_t>(builder.Length()));
}

inline std::wstring TextOf(data::ITNString* string)
{
    // The marker keeps null apart from an empty string; the explicit length keeps embedded nulls.
    return string == nullptr ? std::wstring(L"<null string>")
                             : std::wstring(string->UTF16CString(), static_cast<size_t>(string->Length()));
}

} // namespace testing
} // namespace tnfoundation
