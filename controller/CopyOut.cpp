/*
 * Copies results into memory that the host keeps and later hands back. CopyOutPath and CopyOutList
 * build their copies through CopyOfString and AllocateOrThrow, and the release functions return
 * the blocks through the same gCopyOutHeap pair. That pair is shared and read without a lock, so a
 * block has to be released while the pair that allocated it is still in place.
 */
#include "controller/CopyOut.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace sorvic {
namespace tarnel {
namespace impl {

namespace {

CopyOutHeap gCopyOutHeap = {std::malloc, std::free};

void* AllocateOrThrow(size_t size)
{
    void* memory = gCopyOutHeap.allocate(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

char* CopyOfString(const std::string& text)
{
    // One byte more than the text, for the NUL: "abc" takes 4 bytes.
    char* copy = static_cast<char*>(AllocateOrThrow(text.size() + 1));
    CopyOutBytes(copy, text.data(), text.size());
    return copy;
}

}  // namespace

void CopyOutText(char* buffer, const char* text)
{
    if (!buffer)
        return;
    if (!text) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
}

void CopyOutBytes(char* buffer, const char* source, size_t count)
{
    if (!buffer)
        return;
    if (!source)
        count = 0;
    if (count > 0)
        std::memcpy(buffer, source, count);
    buffer[count] = '\0';
}

size_t CopyOutSize(const char* text, size_t extra)
{
    return (text ? std::strlen(text) : 0) + extra;
}

bool CopyOutPath(const std::string& path, char** outPath)
{
    if (path.empty()) {
        *outPath = nullptr;
        return false;
    }
    *outPath = CopyOfString(path);
    return true;
}

bool CopyOutList(const std::vector<std::string>& texts, char*** outList, size_t* outCount)
{
    if (texts.empty()) {
        *outList = nullptr;
        *outCount = 0;
        return false;
    }
    char** list = static_cast<char**>(AllocateOrThrow(texts.size() * sizeof(char*)));
    // Counts finished copies, so that a failure on the third text frees exactly two and never
    // touches an unset slot.
    size_t made = 0;
    try {
        for (; made < texts.size(); ++made)
            list[made] = CopyOfString(texts[made]);
    } catch (...) {
        ReleaseCopiedList(list, made);
        throw;
    }
    *outList = list;
    *outCount = made;
    return true;
}

void ReleaseCopiedPath(char* path)
{
    gCopyOutHeap.release(path);
}

void ReleaseCopiedList(char** list, size_t count)
{
    if (!list)
        return;
    // The texts go first, since their pointers are read from the array.
    for (size_t i = 0; i < count; ++i)
        gCopyOutHeap.release(list[i]);
    gCopyOutHeap.release(list);
}

CopyOutHeap ReplaceCopyOutHeap(CopyOutHeap heap)
{
    const CopyOutHeap replaced = gCopyOutHeap;
    gCopyOutHeap = heap;
    return replaced;
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
