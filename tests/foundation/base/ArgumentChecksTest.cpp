/*
 * Runs each argument check with values at and beyond its limits and compares the kind of exception
 * and its message with a table. The single test reduces what happened to an Outcome and a text, so
 * that passing is compared in the same way as failing. A new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/TNException.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using testing::TextOf;

enum class Outcome { Passes, NullPtr, IllegalArgument, OutOfRange };

struct CheckCase {
    const char* name;
    std::function<void()> check;
    Outcome outcome;
    std::wstring message;
};

void PrintTo(const CheckCase& checkCase, std::ostream* out)
{
    *out << checkCase.name;
}

class ArgumentChecks : public testing::PoolTestWithParam<CheckCase> {
};

TEST_P(ArgumentChecks, ThrowWhatTheyStandFor)
{
    const CheckCase& checkCase = GetParam();
    // A check that returns leaves these two as they are, which is why passing rows expect an empty
    // message. An exception of a type not caught below leaves the test body and fails the test.
    Outcome outcome = Outcome::Passes;
    std::wstring message;
    try {
        checkCase.check();
    } catch (const base::TNNullPtr& error) {
        outcome = Outcome::NullPtr;
        message = TextOf(error.Message());
    } catch (const base::TNIllegalArgument& error) {
        outcome = Outcome::IllegalArgument;
        message = TextOf(error.Message());
    } catch (const base::TNOutOfRange& error) {
        outcome = Outcome::OutOfRange;
        message = TextOf(error.Message());
    }
    EXPECT_EQ(outcome, checkCase.outcome);
    EXPECT_EQ(message, checkCase.message);
}

const char kBytes[] = "abc";

// An index must lie below the count, but a range may end at it: (5, 0) passes for 5, while (3, 4)
// ends at 7 and fails. An empty range fails too if it starts past the end, as (6, 0) does. For (2,
// UINT64_MAX) the sum wraps to 1, which looks in bounds, so comparing the end alone would let it
// through. A null pointer is accepted only with length 0.
const CheckCase kCheckCases[] = {
    {"index at the count", [] { base::CheckIndex(5, 5); }, Outcome::OutOfRange, L"Index out of bounds 5  [0:5]"},
    {"negative index", [] { base::CheckIndex(-1, 5); }, Outcome::OutOfRange, L"Index out of bounds -1  [0:5]"},
    {"last index", [] { base::CheckIndex(4, 5); }, Outcome::Passes, L""},
    {"range past the end", [] { base::CheckRange(data::TNRange(3, 4), 5); }, Outcome::OutOfRange,
     L"Index out of bounds 7  [0:5]"},
    {"range starting past the end", [] { base::CheckRange(data::TNRange(6, 0), 5); }, Outcome::OutOfRange,
     L"Index out of bounds 6  [0:5]"},
    {"empty range at the end", [] { base::CheckRange(data::TNRange(5, 0), 5); }, Outcome::Passes, L""},
    {"range whose end wraps", [] { base::CheckRange(data::TNRange(2, UINT64_MAX), 5); }, Outcome::OutOfRange,
     L"Index out of bounds 1  [0:5]"},
    {"null with length 0", [] { base::CheckLength(0, nullptr); }, Outcome::Passes, L""},
    {"null with length 3", [] { base::CheckLength(3, nullptr); }, Outcome::NullPtr, L""},
    {"negative length", [] { base::CheckLength(-1, kBytes); }, Outcome::IllegalArgument, L"length < 0"},
    {"bytes with their length", [] { base::CheckLength(3, kBytes); }, Outcome::Passes, L""},
    {"negative size", [] { base::CheckSize(-1); }, Outcome::IllegalArgument, L"size < 0"},
    {"size 0", [] { base::CheckSize(0); }, Outcome::Passes, L""},
    {"null pointer", [] { base::CheckNotNull(nullptr); }, Outcome::NullPtr, L""},
};

INSTANTIATE_TEST_SUITE_P(Checks, ArgumentChecks, ::testing::ValuesIn(kCheckCases));

} // namespace
} // namespace tnfoundation
