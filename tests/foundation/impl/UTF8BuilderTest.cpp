/*
 * Checks that text appended as ASCII, wide characters, string ranges or encoded bytes ends up as
 * one run of bytes, that a full inline store gives way to a larger one, and that rejected
 * arguments leave the text as it was. TextOf reads the result back for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/TNException.h"
#include "foundation/data/ITNString.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/UTF8Builder.h"
#include "foundation/util/ASCII.h"
#include "foundation/util/UTF16.h"
#include "foundation/util/UTF8.h"
#include "support/PoolTest.h"

namespace tnfoundation {
namespace impl {
namespace {

class UTF8BuilderTest : public testing::PoolTest {};

std::string TextOf(const UTF8Builder& builder)
{
    // Uses the builder's own length, so no terminating zero is needed.
    return std::string(builder.Bytes(), static_cast<size_t>(builder.Length()));
}

TEST_F(UTF8BuilderTest, FullInlineBuilderGrowsToTheFigure)
{
    UTF8BuilderT<1023> builder;
    const std::string full(1023, 'x');
    builder.AppendASCII(full.data(), 1023);
    EXPECT_TRUE(builder.IsInline());
    EXPECT_EQ(builder.Capacity(), 1023);
    // The 1024th byte no longer fits the 1023 inline ones, and the first 1023 must survive the
    // change of store.
    builder.AppendASCII("y", 1);
    EXPECT_FALSE(builder.IsInline());
    EXPECT_EQ(builder.Capacity(), 1535);
    EXPECT_EQ(TextOf(builder), full + "y");
}

TEST_F(UTF8BuilderTest, EveryAppendWritesUTF8)
{
    UTF8BuilderT<1023> builder;
    // Bytes given as ASCII go in unchanged: the expected text starts with a lone E9, not C3 A9.
    builder.AppendASCII("\xE9", 1);
    builder.AppendChars(L"\u00E9\U0001F600", 3);
    // Start 1, length 1 picks just the euro sign, E2 82 AC.
    builder.Append(data::ITNString::Create(L"a\u20ACb"), data::TNRange(1, 1));
    const uint8_t latin[] = {0xE9};
    builder.AppendEncoded(latin, 1, util::ISO_Latin_1::Instance());
    builder.AppendEncoded(reinterpret_cast<const uint8_t*>("\xC3\xA9"), 2, util::UTF8::Instance());
    EXPECT_EQ(TextOf(builder), "\xE9\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9\xC3\xA9");
}

TEST_F(UTF8BuilderTest, BadArgumentsChangeNothing)
{
    UTF8BuilderT<1023> builder;
    builder.AppendASCII("ab", 2);
    EXPECT_THROW(builder.Append(nullptr, data::TNRange(0, 0)), base::TNNullPtr);
    // The range would end at 3, past the two characters.
    EXPECT_THROW(builder.Append(TNLiteralCache::Add("xy", 2), data::TNRange(1, 2)), base::TNOutOfRange);
    EXPECT_THROW(builder.AppendEncoded(reinterpret_cast<const uint8_t*>("a"), 1, nullptr), base::TNNullPtr);
    EXPECT_THROW(builder.AppendEncoded(reinterpret_cast<const uint8_t*>("abc"), 3, util::UTF16::Instance()),
                 base::TNIllegalArgument);
    EXPECT_THROW(builder.AppendASCII("x", -1), base::TNIllegalArgument);
    EXPECT_THROW(builder.AppendASCII("x", int64_t{1} << 31), base::TNOutOfMemory);
    EXPECT_EQ(TextOf(builder), "ab");
}

} // namespace
} // namespace impl
} // namespace tnfoundation
