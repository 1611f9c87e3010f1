#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controller/CopyOut.h"

using namespace std::string_literals;
using sorvic::tarnel::impl::CopyOutBytes;
using sorvic::tarnel::impl::CopyOutList;
using sorvic::tarnel::impl::CopyOutPath;
using sorvic::tarnel::impl::CopyOutSize;
using sorvic::tarnel::impl::CopyOutText;
using sorvic::tarnel::impl::ReleaseCopiedList;
using sorvic::tarnel::impl::ReleaseCopiedPath;

TEST(CopyOutTest, TextsAndBytes)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    CopyOutText(buffer, "abc");
    EXPECT_EQ(std::string(buffer, 5), "abc\0x"s);
    CopyOutText(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    CopyOutText(nullptr, "abc");  // writes nothing

    std::memset(buffer, 'x', sizeof buffer);
    CopyOutBytes(buffer, "a\0bcd", 3);
    EXPECT_EQ(std::string(buffer, 5), "a\0b\0x"s);
    buffer[0] = 'x';
    CopyOutBytes(buffer, nullptr, 3);
    EXPECT_EQ(buffer[0], '\0');
    buffer[0] = 'x';
    CopyOutBytes(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], '\0');
    CopyOutBytes(nullptr, "abc", 3);

    EXPECT_EQ(CopyOutSize("abc", 1), 4u);
    EXPECT_EQ(CopyOutSize(nullptr, 1), 1u);
    EXPECT_EQ(CopyOutSize("", 0), 0u);
}

TEST(CopyOutTest, PathOwnAllocationOrNullForEmpty)
{
    char* path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(CopyOutPath("", &path));
    EXPECT_EQ(path, nullptr);

    const std::string text = "C:\\Program Files\\App\\app.exe";
    EXPECT_TRUE(CopyOutPath(text, &path));
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, text.c_str());
    EXPECT_NE(path, text.c_str());
    ReleaseCopiedPath(path);
    ReleaseCopiedPath(nullptr);
}

TEST(CopyOutTest, ListsKeepOrderDuplicatesAndEmptyTexts)
{
    char** list = reinterpret_cast<char**>(1);
    size_t count = 7;
    EXPECT_FALSE(CopyOutList({}, &list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);

    const std::vector<std::string> texts = {"app-1.0", "", "app-1.0", "tool-2.0-en_US-rl/60"};
    ASSERT_TRUE(CopyOutList(texts, &list, &count));
    ASSERT_EQ(count, texts.size());
    for (size_t i = 0; i < count; ++i)
        EXPECT_STREQ(list[i], texts[i].c_str()) << i;
    EXPECT_NE(list[0], list[2]);  // each text in its own allocation
    ReleaseCopiedList(list, count);
    ReleaseCopiedList(nullptr, 5);
}
