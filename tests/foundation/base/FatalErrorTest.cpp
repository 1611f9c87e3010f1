/*
 * Checks what a fatal error reports before it ends the process, and how CallNoThrow turns an
 * escaping exception into such an error. Each fatal case runs in a child process that has to die
 * with matching text on its standard error stream. The line naming the place comes first, and what
 * follows depends on what was thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/base/AutoReleasePoolScope.h"
#include "foundation/base/FatalError.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/util/ITNLog.h"
#include "foundation/util/Log.h"
#include "support/TracelessException.h"

namespace tnfoundation {
namespace {

// The reports go to the standard error stream through the standard log.

TEST(FatalErrorDeathTest, WithAMessage)
{
    // The pattern accepts both line endings, with or without a carriage return.
    EXPECT_DEATH(base::FatalError("tnfoundation::impl::TNLiteralCache::Add", "Literal Cache overrun!"),
                 "\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d : FATAL Fatal error in tnfoundation::impl::TNLiteralCache::Add\r?\n"
                 " - Literal Cache overrun!\r?\n");
}

TEST(FatalErrorDeathTest, WithTheNameAlone)
{
    EXPECT_DEATH(base::FatalError("tnfoundation::ITNType::Release"),
                 "FATAL Fatal error in tnfoundation::ITNType::Release\r?\n");
}

TEST(FatalErrorDeathTest, WithAFoundationException)
{
    EXPECT_DEATH(
        {
            base::AutoReleasePoolScope pool;
            base::CallNoThrow("tnfoundation::ITNType::AutoRelease", [] { base::ThrowIllegalArgumentF("size < 0"); });
        },
        "Fatal error in tnfoundation::ITNType::AutoRelease\r?\n"
        "tnfoundation::base::TNIllegalArgument: size < 0\r?\nTrace: +1 0X\\w+\r?\n");
}

TEST(FatalErrorDeathTest, WithAFoundationExceptionWithoutTrace)
{
    // A missing trace must leave out the whole "Trace:" part, not print an empty one.
    EXPECT_DEATH(
        {
            base::AutoReleasePoolScope pool;
            base::FatalError("where", testing::TracelessException(data::ITNString::Create(L"gone")));
        },
        ::testing::AllOf(
            ::testing::ContainsRegex("Fatal error in where\r?\ntnfoundation::testing::TracelessException: gone\r?\n"),
            ::testing::Not(::testing::HasSubstr("Trace:"))));
}

TEST(FatalErrorDeathTest, BelowFatalNothingIsWrittenAndTheProcessEndsAllTheSame)
{
    // The level changes only in the child, so later tests keep their log. Silencing the report
    // must not stop the process from dying.
    EXPECT_DEATH(
        {
            util::DefaultLog()->SetLevel(util::LogLevelOff);
            base::FatalError("where", "last words");
        },
        ::testing::Not(::testing::HasSubstr("last words")));
}

TEST(FatalErrorDeathTest, WithARuntimeException)
{
    // A standard exception is written with " - " between class and message, where a foundation
    // exception has a colon.
    EXPECT_DEATH(base::CallNoThrow("where", [] { throw std::runtime_error("broken"); }),
                 "Fatal error in where\r?\nstd::runtime_error - broken\r?\n");
}

TEST(FatalErrorDeathTest, WithAnythingElse)
{
    // An int has neither a class line nor a message to offer, so only the first line is expected.
    EXPECT_DEATH(base::CallNoThrow("where", [] { throw 5; }), "Fatal error in where\r?\n");
}

TEST(FatalError, NoThrowBoundaryPassesTheResult)
{
    EXPECT_EQ(base::CallNoThrow("where", [] { return 42; }), 42);
}

} // namespace
} // namespace tnfoundation
