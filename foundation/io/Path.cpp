#include "foundation/io/Path.h"

#include <windows.h>

#include <cwchar>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/MutableString.h"
#include "foundation/data/StringOperations.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/win32/FileSystem.h"
#include "foundation/win32/ShellPath.h"

namespace tnfoundation {
namespace io {

using data::ITNString;
using data::StringOperations;

namespace {

// A buffer of the shell's path functions.
using PathBuffer = wchar_t[MAX_PATH];

void SlashesToBackslashes(wchar_t* text)
{
    for (; *text != 0; ++text)
        if (*text == L'/')
            *text = L'\\';
}

// The text up to its end, without one trailing separator.
ITNString* WithoutTrailingSeparator(const wchar_t* text)
{
    size_t length = std::wcslen(text);
    if (length > 0 && (text[length - 1] == L'\\' || text[length - 1] == L'/'))
        --length;
    return ITNString::Create(text, static_cast<int64_t>(length));
}

// The canonical path in buffer, separators turned into "\", without a
// trailing one except a drive root's.
void Canonicalize(ITNString* path, PathBuffer& buffer)
{
    base::CheckNotNull(path);
    // The shell function does not check the length of what it is given.
    if (path->Length() >= MAX_PATH || !win32::PathCanonicalize(buffer, path->UTF16CString()))
        base::ThrowExceptionF("PathCanonicalize('%@') failed", path);
    SlashesToBackslashes(buffer);
    win32::PathRemoveBackslash(buffer);
}

// The canonical path after shorten; "" for "".
template <class Shorten>
ITNString* ShortenedCanonical(ITNString* path, Shorten shorten)
{
    base::CheckNotNull(path);
    if (path->Length() == 0)
        return ITNString::Empty();
    PathBuffer buffer;
    Canonicalize(path, buffer);
    shorten(buffer);
    return ITNString::Create(buffer);
}

} // namespace

ITNString* Path::Combine(ITNString* directory, ITNString* file)
{
    ITNString* normalDirectory = Normalize(directory);
    ITNString* normalFile = Normalize(file);
    PathBuffer buffer;
    // The shell cuts a part that it takes whole (the directory with an empty
    // file, or an absolute file) to its buffer instead of refusing it.
    if (normalDirectory->Length() >= MAX_PATH || normalFile->Length() >= MAX_PATH ||
        win32::PathCombine(buffer, normalDirectory->UTF16CString(), normalFile->UTF16CString()) == nullptr)
        base::ThrowExceptionF("PathCombine('%@, %@') failed", normalDirectory, normalFile);
    SlashesToBackslashes(buffer);
    return ITNString::Create(buffer);
}

ITNString* Path::Normalize(ITNString* path)
{
    base::CheckNotNull(path);
    static ITNString* const slash = impl::TNLiteralCache::Add("/", 1);
    static ITNString* const backslash = impl::TNLiteralCache::Add("\\", 1);
    if (!StringOperations::HasSuffix(path, slash) && !StringOperations::HasPrefix(path, slash))
        return path;
    data::MutableString* copy = StringOperations::MutableCopy(path);
    copy->ReplaceAll(slash, backslash);
    return copy;
}

ITNString* Path::FullPath(ITNString* path)
{
    base::CheckNotNull(path);
    const wchar_t* text = path->UTF16CString();
    DWORD capacity = win32::GetFullPathName(text, 0, nullptr, nullptr);
    // The current folder may change between the calls: ask again until the
    // text fits.
    for (;;) {
        wchar_t* buffer = static_cast<wchar_t*>(
            base::ITNAutoReleasePool::Allocate(capacity * sizeof(wchar_t), base::Malloc::Default()));
        const DWORD length = win32::GetFullPathName(text, capacity, buffer, nullptr);
        if (length < capacity)
            return ITNString::Create(buffer, length);
        capacity = length;
    }
}

ITNString* Path::AddExtension(ITNString* path, ITNString* extension)
{
    base::CheckNotNull(extension);
    PathBuffer buffer;
    Canonicalize(path, buffer);
    // A refusal leaves the path as it is.
    ITNString* dotted = ITNString::Concat(impl::TNLiteralCache::Add(".", 1), extension);
    win32::PathAddExtension(buffer, dotted->UTF16CString());
    return ITNString::Create(buffer);
}

ITNString* Path::WithoutExtension(ITNString* path)
{
    return ShortenedCanonical(path, [](wchar_t* buffer) { win32::PathRemoveExtension(buffer); });
}

ITNString* Path::Parent(ITNString* path)
{
    return ShortenedCanonical(path, [](wchar_t* buffer) { win32::PathRemoveFileSpec(buffer); });
}

ITNString* Path::Extension(ITNString* path)
{
    PathBuffer buffer;
    Canonicalize(path, buffer);
    const wchar_t* extension = win32::PathFindExtension(buffer);
    if (*extension == 0)
        return nullptr;
    return WithoutTrailingSeparator(extension + 1);
}

ITNString* Path::FileName(ITNString* path)
{
    base::CheckNotNull(path);
    return WithoutTrailingSeparator(win32::PathFindFileName(path->UTF16CString()));
}

} // namespace io
} // namespace tnfoundation
