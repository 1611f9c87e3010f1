/*
 * Checks the exception classes: their messages, the text they log, how copies share their parts,
 * which handlers catch them and where their traces begin. Most tests run a thrower through
 * CatchFrom and examine the copy it returns. Three tables drive the parameterised tests, and the
 * name in each entry serves to identify a failing case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/TNRange.h"
#include "foundation/io/IOExceptions.h"
#include "foundation/system/TNSysError.h"
#include "foundation/util/BackTrace.h"
#include "support/CapturedLog.h"
#include "support/PoolTest.h"
#include "support/TracelessException.h"

namespace tnfoundation {
namespace {

using base::ITNException;
using testing::TextOf;

class Exceptions : public testing::PoolTest {
};

// Runs thrower and hands back a copy of what it threw.
template <class Caught>
Caught CatchFrom(const std::function<void()>& thrower)
{
    // Returning by value slices: with Caught as TNException, a derived exception keeps its message
    // and trace but loses its class. An exception of an unrelated type passes through and fails
    // the test.
    try {
        thrower();
    } catch (const Caught& error) {
        return error;
    }
    // Reached only when the thrower returned normally. Nothing catches this error, so the test
    // fails instead of checking a made-up object.
    throw std::logic_error("nothing thrown");
}

TEST_F(Exceptions, NullPtrHasAnEmptyMessage)
{
    const auto error = CatchFrom<base::TNNullPtr>([] { base::ThrowNullPtr(); });
    // The message exists but is empty, which differs from an exception built with a null message.
    ASSERT_NE(error.Message(), nullptr);
    EXPECT_EQ(error.Message()->Length(), 0);
}

TEST_F(Exceptions, LogWritesClassMessageAndTrace)
{
    const auto error = CatchFrom<base::TNNullPtr>([] { base::ThrowNullPtr(); });
    // Set up after the exception was thrown, so the capture begins with what Log writes.
    const testing::CapturedLog log;
    error.Log(1);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The trace after it contains addresses that change from run to run.
    EXPECT_EQ(log.Text().rfind("tnfoundation::base::TNNullPtr: \r\nTrace: ", 0), 0u) << log.Text();
    EXPECT_NE(log.Text().find("   1 0X"), std::string::npos) << log.Text();
}

TEST_F(Exceptions, NullMessageLogsAsNull)
{
    const base::TNException error(nullptr);
    // A null message is kept as null. Only the log replaces it with "(null)".
    EXPECT_EQ(error.Message(), nullptr);
    const testing::CapturedLog log;
    error.Log(1);
    EXPECT_EQ(log.Text().rfind("tnfoundation::base::TNException: (null)\r\nTrace: ", 0), 0u) << log.Text();
}

TEST_F(Exceptions, OutOfMemoryFromAMessageKeepsItsClone)
{
    data::ITNString* message = data::ITNString::Create(L"no room for 5 items");
    const base::TNOutOfMemory error(message);
    EXPECT_EQ(TextOf(error.Message()), L"no room for 5 items");
    // One reference comes from creation and one from the exception's clone, which for an immutable
    // string is the same object.
    EXPECT_EQ(ITNType::RetainCount(message), 2u);
    EXPECT_NE(error.Trace(), nullptr);
}

TEST_F(Exceptions, LogWithoutATraceWritesClassAndMessageOnly)
{
    const testing::TracelessException error(data::ITNString::Create(L"gone"));
    ASSERT_EQ(error.Trace(), nullptr);
    const testing::CapturedLog log;
    error.Log(1);
    // Without a trace there are no changing addresses, so the whole text can be compared.
    EXPECT_EQ(log.Text(), "tnfoundation::testing::TracelessException: gone\r\n");
}

TEST_F(Exceptions, OutOfMemoryHasItsFixedMessage)
{
    const auto error = CatchFrom<base::TNOutOfMemory>([] { base::ThrowOutOfMemory(); });
    EXPECT_EQ(TextOf(error.Message()), L"Out of memory");
    EXPECT_NE(error.Trace(), nullptr);
}

struct MessageCase {
    const char* name;
    std::function<void()> thrower;
    std::wstring message;
};

// GoogleTest finds this through the argument's namespace and uses it to print the parameter.
void PrintTo(const MessageCase& messageCase, std::ostream* out)
{
    *out << messageCase.name;
}

class ExceptionMessages : public testing::PoolTestWithParam<MessageCase> {
};

TEST_P(ExceptionMessages, AreFormatted)
{
    // Catching the common base lets a single test cover all the throwers. The slicing does no
    // harm, as only the message is read.
    const auto error = CatchFrom<base::TNException>(GetParam().thrower);
    EXPECT_EQ(TextOf(error.Message()), GetParam().message);
}

// The bounds are printed as start and end, with the end excluded. A count of 5 gives [0:5], and
// the range starting at 2 with length 3 gives [2:5], since 2 + 3 is 5. The explicit uint64_t
// selects the overload that takes a count.
const MessageCase kMessageCases[] = {
    {"index against a count", [] { base::ThrowIndexOutOfBounds(7, uint64_t{5}); },
     L"Index out of bounds 7  [0:5]"},
    {"index against a range", [] { base::ThrowIndexOutOfBounds(-1, data::TNRange(2, 3)); },
     L"Index out of bounds -1  [2:5]"},
    {"not yet implemented", [] { base::ThrowNotYetImplemented("Frobnicate"); },
     L"function not implemented: Frobnicate"},
    {"bad cast", [] { base::ThrowBadCast(typeid(data::ITNString), base::Malloc::Default()); },
     L"Cannot cast <tnfoundation::base::Malloc> to <tnfoundation::data::ITNString>"},
    {"formatted", [] { base::ThrowIllegalStateF("state %d of %s", 3, "x"); }, L"state 3 of x"},
    {"end of file", [] { io::ThrowEndOfFileF("at %d", 9); }, L"at 9"},
};

INSTANTIATE_TEST_SUITE_P(Throwers, ExceptionMessages, ::testing::ValuesIn(kMessageCases));

TEST_F(Exceptions, CopySharesTheTraceAndTheImmutableMessage)
{
    data::ITNString* message = data::ITNString::Create(L"shared");
    const base::TNIllegalArgument original(message);
    // Measured before copying and compared as a difference, so the test doesn't depend on how many
    // references an exception starts with. The copy adds one and gives it back when the block
    // ends.
    const uint32_t traceCount = ITNType::RetainCount(original.Trace());
    {
        const base::TNIllegalArgument copy(original);
        // Cloning an immutable string gives the same object.
        EXPECT_EQ(copy.Message(), original.Message());
        EXPECT_EQ(TextOf(copy.Message()), L"shared");
        EXPECT_EQ(copy.Trace(), original.Trace());
        EXPECT_EQ(ITNType::RetainCount(original.Trace()), traceCount + 1);
    }
    EXPECT_EQ(ITNType::RetainCount(original.Trace()), traceCount);
}

TEST_F(Exceptions, ClassNameIsTheDynamicClass)
{
    data::ITNString* message = data::ITNString::Create(L"m");
    const io::TNFileNotFound error(message, "Win32", 2);
    // Seen through the root type, the name must still be that of the object's real class.
    const ITNException& root = error;
    EXPECT_EQ(TextOf(ITNException::ClassName(root)), L"tnfoundation::io::TNFileNotFound");
}

TEST_F(Exceptions, TimeOutIsNoSystemError)
{
    const io::TNTimeOut error(nullptr);
    // A handler for system errors must not see a time-out, even though other exceptions of the io
    // namespace, such as TNFileNotFound, belong to that branch.
    EXPECT_EQ(dynamic_cast<const system::TNSysError*>(static_cast<const ITNException*>(&error)), nullptr);
}

struct FamilyCase {
    const char* name;
    std::function<void()> thrower;
    bool isSysError;
};

void PrintTo(const FamilyCase& familyCase, std::ostream* out)
{
    *out << familyCase.name;
}

class ExceptionFamily : public testing::PoolTestWithParam<FamilyCase> {
};

// Builds a thrower for a class that can be made from a message alone. The null message will do,
// since these cases look only at the type.
template <class Exception>
std::function<void()> ThrowA()
{
    return [] { throw Exception(nullptr); };
}

// The classes of the system error branch take two more arguments, so they need a factory of their
// own.
template <class Exception>
std::function<void()> ThrowASysError()
{
    return [] { throw Exception(nullptr, "Win32", 1); };
}

TEST_P(ExceptionFamily, RootCatchesEveryMemberAndSysErrorItsBranch)
{
    // The inner handler takes the system errors and the outer one the rest of the family. Anything
    // outside the family escapes both and fails the test.
    bool caughtAsSysError = false;
    try {
        try {
            GetParam().thrower();
        } catch (const system::TNSysError&) {
            caughtAsSysError = true;
        }
    } catch (const ITNException&) {
    }
    EXPECT_EQ(caughtAsSysError, GetParam().isSysError);
    // Throws a second time because the inner handler above kept system errors away from the root
    // handler. This shows that the root catches them too.
    EXPECT_THROW(GetParam().thrower(), ITNException);
}

// TNOutOfMemory appears twice because it can be made with or without a message.
const FamilyCase kFamilyCases[] = {
    {"TNException", ThrowA<base::TNException>(), false},
    {"TNAbort", ThrowA<base::TNAbort>(), false},
    {"TNBadCast", ThrowA<base::TNBadCast>(), false},
    {"TNIllegalArgument", ThrowA<base::TNIllegalArgument>(), false},
    {"TNIllegalState", ThrowA<base::TNIllegalState>(), false},
    {"TNNotYetImplemented", ThrowA<base::TNNotYetImplemented>(), false},
    {"TNNullPtr", ThrowA<base::TNNullPtr>(), false},
    {"TNOutOfMemory", [] { throw base::TNOutOfMemory(); }, false},
    {"TNOutOfMemory from a message", ThrowA<base::TNOutOfMemory>(), false},
    {"TNOutOfRange", ThrowA<base::TNOutOfRange>(), false},
    {"TNUnsupportedOperation", ThrowA<base::TNUnsupportedOperation>(), false},
    {"TNTimeOut", ThrowA<io::TNTimeOut>(), false},
    {"TNEndOfFile", ThrowA<io::TNEndOfFile>(), false},
    {"TNSysError", ThrowASysError<system::TNSysError>(), true},
    {"TNAccessDenied", ThrowASysError<system::TNAccessDenied>(), true},
    {"TNFileExists", ThrowASysError<io::TNFileExists>(), true},
    {"TNFileNotFound", ThrowASysError<io::TNFileNotFound>(), true},
    {"TNDiskFull", ThrowASysError<io::TNDiskFull>(), true},
};

INSTANTIATE_TEST_SUITE_P(Members, ExceptionFamily, ::testing::ValuesIn(kFamilyCases));

// The trace of an exception starts in the function that made it.

bool LiesIn(void* frame, const void* function)
{
    // A frame holds a return address, which lies behind a call and so never equals the function's
    // first byte. That is why the lower bound is strict. The upper bound allows 1024 bytes.
    const auto address = reinterpret_cast<uintptr_t>(frame);
    const auto start = reinterpret_cast<uintptr_t>(function);
    // Each function below is far shorter than this.
    return address > start && address < start + 0x400;
}

// Inlined, this function would have no frame of its own, and the address check would compare
// against the wrong code. The same holds for the makers below.
__attribute__((noinline)) void MakeAndThrowIllegalArgument()
{
    throw base::TNIllegalArgument(nullptr);
}

__attribute__((noinline)) void MakeAndThrowFileNotFound()
{
    throw io::TNFileNotFound(nullptr, "Win32", 2);
}

__attribute__((noinline)) void MakeAndThrowSysError()
{
    throw system::TNSysError(nullptr, "Win32", 1);
}

__attribute__((noinline)) void MakeAndThrowException()
{
    throw base::TNException(nullptr);
}

__attribute__((noinline)) void MakeAndThrowOutOfMemory()
{
    throw base::TNOutOfMemory();
}

__attribute__((noinline)) void MakeAndThrowOutOfMemoryWithAMessage()
{
    throw base::TNOutOfMemory(nullptr);
}

// The maker is the function where the trace has to begin. It equals the thrower for the functions
// above, but differs where a lambda calls one of the library's throwers.
struct TraceCase {
    const char* name;
    void (*thrower)();
    const void* maker;
};

void PrintTo(const TraceCase& traceCase, std::ostream* out)
{
    *out << traceCase.name;
}

class ExceptionTraces : public testing::PoolTestWithParam<TraceCase> {
};

TEST_P(ExceptionTraces, StartInTheFunctionThatMadeTheException)
{
    const auto error = CatchFrom<base::TNException>(GetParam().thrower);
    const auto* trace = static_cast<const util::BackTrace*>(error.Trace());
    ASSERT_NE(trace, nullptr);
    ASSERT_GT(trace->Count(), 1);
    // Frame 0 must be the maker itself, so the constructors must not show up in the trace, however
    // many levels of base classes they pass through. A trace that began inside a constructor would
    // fail here.
    EXPECT_TRUE(LiesIn(trace->Frame(0), GetParam().maker)) << trace->Frame(0) << " " << GetParam().maker;
}

const TraceCase kTraceCases[] = {
    {"TNException", &MakeAndThrowException, reinterpret_cast<const void*>(&MakeAndThrowException)},
    {"derived class", &MakeAndThrowIllegalArgument, reinterpret_cast<const void*>(&MakeAndThrowIllegalArgument)},
    {"system error", &MakeAndThrowSysError, reinterpret_cast<const void*>(&MakeAndThrowSysError)},
    {"derived system error", &MakeAndThrowFileNotFound, reinterpret_cast<const void*>(&MakeAndThrowFileNotFound)},
    {"out of memory", &MakeAndThrowOutOfMemory, reinterpret_cast<const void*>(&MakeAndThrowOutOfMemory)},
    {"out of memory with a message", &MakeAndThrowOutOfMemoryWithAMessage,
     reinterpret_cast<const void*>(&MakeAndThrowOutOfMemoryWithAMessage)},
    {"formatting thrower", [] { base::ThrowIllegalArgumentF("x"); },
     reinterpret_cast<const void*>(&base::ThrowIllegalArgumentF)},
    {"fixed thrower", [] { base::ThrowNullPtr(); }, reinterpret_cast<const void*>(&base::ThrowNullPtr)},
};

INSTANTIATE_TEST_SUITE_P(Makers, ExceptionTraces, ::testing::ValuesIn(kTraceCases));

} // namespace
} // namespace tnfoundation
