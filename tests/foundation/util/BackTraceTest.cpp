/*
 * Checks that captured call stacks hold the right frames and print as numbered lines, with
 * function and source names once symbol services are installed. CaptureHere and CaptureInCallee
 * form a call chain of known shape, so the first frame can be tied to a function's address. A
 * fixture puts fake debug-help functions with fixed answers into the global gSymbolServices. The
 * last cases cover type names and dynamic types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "foundation/Ref.h"
#include "foundation/base/TNException.h"
#include "foundation/base/TypeName.h"
#include "foundation/util/BackTrace.h"
#include "foundation/util/SymbolServices.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace {

using testing::TextOf;
using util::BackTrace;

class BackTraces : public testing::PoolTest {
};

// Capture leaves out its own caller (the constructor of an exception), so the
// first frame lies in the caller's caller.
__attribute__((noinline)) BackTrace* CaptureInCallee()
{
    BackTrace* trace;
    BackTrace::Capture(&trace, 0);
    // Not a tail call: this frame stays on the stack during the capture.
    asm volatile("" ::: "memory");
    return trace;
}

// Since the capture leaves out CaptureInCallee, frame 0 is the return address inside this
// function. Inlining or a tail call would remove this frame, which noinline and the empty asm
// prevent.
__attribute__((noinline)) BackTrace* CaptureHere()
{
    BackTrace* trace = CaptureInCallee();
    asm volatile("" ::: "memory");
    return trace;
}

TEST_F(BackTraces, FirstFrameIsTheCallersCaller)
{
    Ref<BackTrace> trace(CaptureHere());
    ASSERT_GT(trace->Count(), 1);
    const auto frame = reinterpret_cast<uintptr_t>(trace->Frame(0));
    const auto function = reinterpret_cast<uintptr_t>(&CaptureHere);
    // A return address lies behind the call, so it is past the function's start; 0x100 bytes leave
    // ample room for so small a body.
    EXPECT_GT(frame, function);
    EXPECT_LT(frame, function + 0x100);
    EXPECT_LE(trace->Count(), 32);
    // The Ref took over the reference that the capture created; an extra retain would show as 2.
    EXPECT_EQ(ITNType::RetainCount(trace), 1u);
}

TEST_F(BackTraces, DescribesOneNumberedLinePerFrame)
{
    Ref<BackTrace> trace(CaptureHere());
    const std::wstring text = TextOf(ITNType::Description(trace));
    size_t lines = 0;
    for (size_t at = 0; (at = text.find(L"\r\n", at)) != std::wstring::npos; at += 2)
        ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(trace->Count()));
    // Frames beyond the thread's start may be null or junk: only the top ones are real.
    wchar_t first[64];
    swprintf(first, 64, L"   1 0X%016llX\r\n   2 0X%016llX\r\n", reinterpret_cast<unsigned long long>(trace->Frame(0)),
             reinterpret_cast<unsigned long long>(trace->Frame(1)));
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind(first, 0), 0u) << text.c_str();
}

TEST_F(BackTraces, NoFramesPrintNothing)
{
    impl::UTF16BuilderT<255> out;
    BackTrace::PrintFrames(nullptr, 0, &out);
    EXPECT_EQ(out.Length(), 0);
}

TEST_F(BackTraces, DemangleWithoutServicesKeepsTheName)
{
    const char* decorated = "?Release@ITNType@tnfoundation@@SAXPEBV12@@Z";
    EXPECT_EQ(TextOf(BackTrace::Demangle(decorated)), L"?Release@ITNType@tnfoundation@@SAXPEBV12@@Z");
    Ref<data::ITNString> owned;
    BackTrace::Demangle(&owned, "_ZN12tnfoundation7ITNType7ReleaseEPKS0_");
    EXPECT_EQ(TextOf(owned), L"_ZN12tnfoundation7ITNType7ReleaseEPKS0_");
    EXPECT_EQ(ITNType::RetainCount(owned), 1u);
}

// Stand-ins for the debug-help functions, installed for one test.
DWORD WINAPI FakeUndecorate(PCSTR, PSTR buffer, DWORD size, DWORD flags)
{
    // The fakes use EXPECT because ASSERT returns without a value and would not compile in a
    // function that returns one.
    EXPECT_EQ(flags, 994u);
    EXPECT_EQ(size, 256u);
    std::strcpy(buffer, "undecorated");
    // The length of "undecorated" without its terminator, which is what UnDecorateSymbolName
    // returns on success.
    return 11;
}

BOOL WINAPI FakeSymFromAddr(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO symbol)
{
    EXPECT_EQ(symbol->SizeOfStruct, 88u);
    EXPECT_EQ(symbol->MaxNameLen, 256u);
    std::strcpy(symbol->Name, "Function");
    return TRUE;
}

BOOL WINAPI FakeSymGetLine(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64 line)
{
    EXPECT_EQ(line->SizeOfStruct, 40u);
    // Static because the caller reads FileName after this function has returned.
    static char file[] = "file.cpp";
    line->FileName = file;
    line->LineNumber = 12;
    return TRUE;
}

// Swaps the fakes into the global table and puts the former table back afterwards, so later tests
// in the same process are not affected. The member is initialised before the constructor's body
// runs, so it holds the table from before the swap.
class InstalledSymbolServices : public testing::PoolTest {
protected:
    InstalledSymbolServices() : saved_(util::gSymbolServices)
    {
        util::gSymbolServices = {&FakeUndecorate, &FakeSymFromAddr, &FakeSymGetLine};
    }
    ~InstalledSymbolServices() override { util::gSymbolServices = saved_; }

private:
    util::SymbolServices saved_;
};

TEST_F(InstalledSymbolServices, NameFramesAndNames)
{
    EXPECT_EQ(TextOf(BackTrace::Demangle("?x@@YAXXZ")), L"undecorated");
    // The fakes ignore the address, so a made-up one will do: 0xABC prints as 16 digits.
    void* frames[] = {reinterpret_cast<void*>(0xABC)};
    impl::UTF16BuilderT<255> out;
    BackTrace::PrintFrames(frames, 1, &out);
    EXPECT_EQ(testing::TextOf(out), L"   1 0X0000000000000ABC Function (file.cpp:12)\r\n");
}

TEST_F(BackTraces, TypeNamesAreQualified)
{
    EXPECT_EQ(TextOf(base::TypeName(typeid(base::TNNullPtr))), L"tnfoundation::base::TNNullPtr");
    EXPECT_EQ(TextOf(base::TypeName(typeid(data::TNRange))), L"tnfoundation::data::TNRange");
    EXPECT_EQ(TextOf(base::TypeName(typeid(impl::UTF16BuilderT<255>))), L"tnfoundation::impl::UTF16BuilderT<255>");
}

TEST_F(BackTraces, DynamicTypeOfAnyPolymorphicObject)
{
    const base::TNOutOfRange error(nullptr);
    // Dropping the static type forces DynamicType to find the class through the object itself,
    // which works for polymorphic objects alone.
    const void* object = &error;
    EXPECT_EQ(base::DynamicType(object), typeid(base::TNOutOfRange));
    Ref<BackTrace> trace(CaptureHere());
    EXPECT_EQ(base::DynamicType(static_cast<const ITNType*>(trace)), typeid(BackTrace));
}

} // namespace
} // namespace tnfoundation
