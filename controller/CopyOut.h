// Copies of results for the host: each text and list in memory of the
// library's run-time heap, given back through the release operations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sorvic {
namespace tarnel {
namespace impl {

// text with its NUL into buffer; a NULL text writes an empty text, a NULL
// buffer nothing.
void CopyOutText(char* buffer, const char* text);
// count bytes of source and a NUL into buffer; a NULL source or a count of 0
// writes an empty text, a NULL buffer nothing.
void CopyOutBytes(char* buffer, const char* source, size_t count);
// The length of text plus extra; extra alone for a NULL text.
size_t CopyOutSize(const char* text, size_t extra);

// *outPath = a new copy of path and true; NULL and false for an empty path.
// std::bad_alloc when the heap is exhausted, with nothing written.
bool CopyOutPath(const std::string& path, char** outPath);
// *outList = a new array of copies of texts and *outCount its size, true; NULL,
// 0 and false for no texts. On exhaustion of the heap the copies made so far
// are freed and std::bad_alloc goes on, nothing written.
bool CopyOutList(const std::vector<std::string>& texts, char*** outList, size_t* outCount);

// Give back what CopyOutPath and CopyOutList handed out; NULL does nothing.
void ReleaseCopiedPath(char* path);
void ReleaseCopiedList(char** list, size_t count);

// Where the copies' memory comes from and goes back to: malloc and free.
// allocate answers NULL when it has nothing to give. Tests put another pair
// in place, to fail an allocation or to see what stays allocated; it may be
// changed only while no copy is made or released.
struct CopyOutHeap {
    void* (*allocate)(size_t size);
    void (*release)(void* memory);
};
// Puts heap in place; the heap it replaced.
CopyOutHeap ReplaceCopyOutHeap(CopyOutHeap heap);

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
