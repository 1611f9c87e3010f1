#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "foundation/base/TNException.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace testing {

// The class name and message of the foundation exception a call throws;
// the name of void when it returns.
struct Thrown {
    std::string type;
    std::wstring message;
};

inline Thrown ThrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const base::TNException& error) {
        return {typeid(error).name(), TextOf(error.Message())};
    }
    return {typeid(void).name(), L""};
}

inline void ExpectThrows(const std::function<void()>& call, const std::type_info& type, const std::wstring& message)
{
    const Thrown thrown = ThrownBy(call);
    EXPECT_EQ(thrown.type, type.name());
    EXPECT_EQ(thrown.message, message);
}

} // namespace testing
} // namespace tnfoundation
