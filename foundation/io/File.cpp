/*
 * Carries out file system operations by handing the text of string paths to Windows, mostly
 * through wrappers that throw on failure, and straight to the system where a failure is an
 * ordinary answer or must not hide an earlier one. Nothing is kept between calls. Recursive
 * removal shares one path builder down the whole tree and takes links away before they could be
 * entered. Whole-file reads and writes can lock the file, and junctions are written and read as
 * records on a folder opened as itself.
 */
#include "foundation/io/File.h"

#include <cwchar>

#include "foundation/base/ArgumentChecks.h"
#include "foundation/base/ITNAutoReleasePool.h"
#include "foundation/base/Malloc.h"
#include "foundation/base/TNException.h"
#include "foundation/data/ITNData.h"
#include "foundation/data/ITNString.h"
#include "foundation/data/MutableData.h"
#include "foundation/data/MutableList.h"
#include "foundation/data/StringOperations.h"
#include "foundation/impl/TNASCIIWrapper.h"
#include "foundation/impl/TNLiteralCache.h"
#include "foundation/impl/UTF16Builder.h"
#include "foundation/io/ChannelIO.h"
#include "foundation/io/FileHandleHolder.h"
#include "foundation/io/FindHandleHolder.h"
#include "foundation/io/MountPointRecord.h"
#include "foundation/io/Path.h"
#include "foundation/util/Date.h"
#include "foundation/win32/DeviceControl.h"
#include "foundation/win32/FileIO.h"
#include "foundation/win32/FileSystem.h"
#include "foundation/win32/ShellPath.h"
#include "foundation/win32/TimeConversions.h"

namespace tnfoundation {
namespace io {

using data::ITNString;

namespace {

// Without FILE_SHARE_DELETE, nobody can delete or rename the file while it is open here.
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A junction itself, not the folder it points at.
constexpr DWORD kOpenReparsePoint = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
constexpr DWORD kSetReparsePoint = 0x900A4;  // FSCTL_SET_REPARSE_POINT
constexpr DWORD kGetReparsePoint = 0x900A8;  // FSCTL_GET_REPARSE_POINT

// Checks for null before the string is used, so the methods that go through here need no check of
// their own.
const wchar_t* Text(ITNString* path)
{
    base::CheckNotNull(path);
    return path->UTF16CString();
}

// What the system puts before the target of a junction.
ITNString* NativePrefix()
{
    return impl::TNLiteralCache::Add("\\??\\", 4);
}

// size zero-filled bytes, freed when the current pool drains.
void* PoolBuffer(size_t size)
{
    return base::ITNAutoReleasePool::Allocate(size, base::Malloc::Default());
}

// Byte-range locks over the whole file.
void LockWholeFile(HANDLE file, DWORD flags)
{
    // The range starts at offset 0 and may reach past the end of the file. Flags of 0 ask for a
    // shared lock, and the call waits until the lock is granted.
    OVERLAPPED fromStart = {};
    win32::LockFileEx(file, flags, 0xFFFFFFFF, 0xFFFFFFFF, &fromStart);
}

// Windows releases only a range identical to the locked one, so start and length must match
// LockWholeFile.
void UnlockWholeFile(HANDLE file)
{
    win32::UnlockFile(file, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
}

} // namespace

bool File::Exists(ITNString* path)
{
    return win32::PathFileExists(Text(path)) != 0;
}

bool File::IsDirectory(ITNString* path)
{
    // The shell answers the directory attribute itself, not TRUE.
    return win32::PathIsDirectory(Text(path)) != 0;
}

bool File::IsReparsePoint(ITNString* path)
{
    // Called directly, so that a missing path gives false instead of an exception.
    const DWORD attributes = ::GetFileAttributesW(Text(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

util::Date* File::ModificationTime(ITNString* path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    win32::GetFileAttributesEx(Text(path), GetFileExInfoStandard, &attributes);
    const FILETIME& written = attributes.ftLastWriteTime;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return util::Date::Create(
        win32::FileTimeToSeconds((static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime));
}

void File::Copy(ITNString* source, ITNString* destination)
{
    win32::CopyFile(Text(source), Text(destination), TRUE);
}

void File::Move(ITNString* source, ITNString* destination)
{
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails.
    win32::MoveFileEx(Text(source), Text(destination), MOVEFILE_REPLACE_EXISTING);
}

void File::HardLink(ITNString* existing, ITNString* link)
{
    // Windows takes the new name first, the reverse of this method's parameters.
    win32::CreateHardLink(Text(link), Text(existing), nullptr);
}

void File::Delete(ITNString* path)
{
    win32::DeleteFile(Text(path));
}

bool File::TryDelete(ITNString* path)
{
    return ::DeleteFileW(Text(path)) != 0;
}

void File::CreateDirectory(ITNString* path)
{
    win32::CreateDirectory(Text(path), nullptr);
}

void File::CreateDirectories(ITNString* path)
{
    if (win32::PathIsDirectory(Text(path)))
        return;
    // The shell call needs a full path, and it reports an existing folder as an error, hence the
    // test before it.
    win32::SHCreateDirectoryEx(Path::FullPath(path)->UTF16CString(), nullptr, nullptr);
}

void File::RemoveDirectory(ITNString* path)
{
    win32::RemoveDirectory(Text(path));
}

void File::RemoveDirectory(ITNString* path, bool recursive)
{
    const wchar_t* text = Text(path);
    if (!win32::PathFileExists(text))
        return;
    if (!recursive) {
        win32::RemoveDirectory(text);
        return;
    }
    // A junction or link given as the top goes by itself, like one inside.
    const DWORD attributes = ::GetFileAttributesW(text);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        RemoveLink(text, attributes);
        return;
    }
    impl::UTF16Builder folder(MAX_PATH);
    // The extra unit takes the NUL along, which RemoveTree expects at the end.
    folder.AppendChars(text, static_cast<int64_t>(std::wcslen(text)) + 1);
    RemoveTree(folder);
}

void File::RemoveLink(const wchar_t* path, DWORD attributes)
{
    // Windows removes a link to a folder with RemoveDirectory and a link to a file with
    // DeleteFile.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        win32::RemoveDirectory(path);
    else
        win32::DeleteFile(path);
}

void File::RemoveTree(impl::UTF16Builder& folder)
{
    // The builder holds the folder's path followed by its NUL, so that its
    // units can go to Windows as they are; each child's path is made in place
    // behind the folder's.
    const int32_t end = folder.Length() - 1;
    folder.SetLength(end);
    if (end == 0 || folder.Chars()[end - 1] != L'\\')
        folder.AppendChar(L'\\');
    // An index stays valid when a longer child path moves the builder's block; a pointer would
    // not. For "C:\a" it is 5, just behind the added backslash.
    const int32_t childStart = folder.Length();
    // Two units: the star and its NUL.
    folder.AppendChars(L"*", 2);
    {
        // The block ends the search before the folder is removed, because an open search handle
        // would keep the folder in place.
        FindHandleHolder search(folder.Chars());
        do {
            // In a do loop, continue still runs the condition, so the search moves on to the next
            // entry.
            if (search.IsDotEntry())
                continue;
            const WIN32_FIND_DATAW& entry = search.Entry();
            // Cuts off the star, the previous child or whatever a nested RemoveTree left, back to
            // this folder's path and backslash.
            folder.SetLength(childStart);
            folder.AppendChars(entry.cFileName, static_cast<int64_t>(std::wcslen(entry.cFileName)) + 1);
            // Tested first because a junction also carries the directory attribute; the other
            // order would empty the folder it points at.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                RemoveLink(folder.Chars(), entry.dwFileAttributes);
            else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveTree(folder);
            else
                win32::DeleteFile(folder.Chars());
        } while (search.Next());
    }
    // Drops the backslash and puts the NUL back, so "C:\a\" becomes "C:\a" again.
    folder.SetLength(childStart - 1);
    folder.AppendChar(0);
    win32::RemoveDirectory(folder.Chars());
}

data::MutableList* File::List(ITNString* folder)
{
    base::CheckNotNull(folder);
    FindHandleHolder search(ITNString::Concat(folder, impl::TNLiteralCache::Add("/*", 2))->UTF16CString());
    data::MutableList* names = data::MutableList::Create(0);
    do {
        if (search.IsDotEntry())
            continue;
        ITNType* name = ITNString::Create(search.Entry().cFileName);
        names->AddItems(1, &name);
    } while (search.Next());
    return names;
}

data::MutableData* File::ReadAll(ITNString* path, bool lock)
{
    FileHandleHolder file(win32::CreateFile(Text(path), GENERIC_READ, kShareReadWrite, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (lock)
        LockWholeFile(file.Get(), 0);
    const int64_t size = win32::GetFileSizeEx(file.Get());
    // The limit also keeps the size within the DWORD passed to ReadFile.
    if (size > data::MutableData::kMaxLength)
        base::ThrowExceptionF("File '%@' too large (size=%lld)", path, static_cast<long long>(size));
    data::MutableData* contents = data::MutableData::CreateWithLength(size);
    // A file that shrank meanwhile leaves zero bytes at the end.
    win32::ReadFile(file.Get(), contents->MutableBytes(), static_cast<DWORD>(size), nullptr);
    if (lock)
        UnlockWholeFile(file.Get());
    file.Close();
    return contents;
}

void File::WriteAll(ITNString* path, data::ITNData* data, bool lock)
{
    base::CheckNotNull(data);
    // Under the lock the file is emptied only once the lock is held, so that
    // a locked reader never sees it empty.
    FileHandleHolder file(win32::CreateFile(Text(path), GENERIC_WRITE, kShareReadWrite, nullptr,
                                            lock ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (lock) {
        LockWholeFile(file.Get(), LOCKFILE_EXCLUSIVE_LOCK);
        // The file pointer is still at 0 after opening, so this cuts the file to nothing. Without
        // the lock, CREATE_ALWAYS has already emptied it.
        win32::SetEndOfFile(file.Get());
    }
    // One call cannot take 4 GiB or more.
    const uint64_t length = data->Length();
    // TransferCount caps a call at 2 GiB, so 5 GiB go out as 2, 2 and 1 GiB when each call takes
    // all it is offered.
    const uint64_t written = WriteInPieces(data->Bytes(), length, [&file](const uint8_t* bytes, uint64_t count) {
        return win32::WriteFile(file.Get(), bytes, TransferCount(count), nullptr);
    });
    if (written != length)
        base::ThrowExceptionF("File '%@' not written whole (%llu of %llu bytes)", path,
                              static_cast<unsigned long long>(written), static_cast<unsigned long long>(length));
    if (lock)
        UnlockWholeFile(file.Get());
    file.Close();
}

void File::CreateJunction(ITNString* target, ITNString* link)
{
    const wchar_t* targetText = Text(target);
    const wchar_t* linkText = Text(link);
    // Called only for its exception: a missing target fails here, before anything is created.
    win32::GetFileAttributes(targetText);
    ITNString* substituteName = ITNString::Concat(NativePrefix(), Path::FullPath(target));
    const uint32_t size = MountPointRecord::SizeFor(substituteName);
    void* record = PoolBuffer(size);
    MountPointRecord::Build(substituteName, record, size);
    // Stays outside the try: when the link path already exists this throws, and the handler must
    // not remove a folder that was there before.
    win32::CreateDirectory(linkText, nullptr);
    try {
        // Declared inside the try, so that unwinding destroys the holder before the handler
        // removes the folder, which a handle opened without sharing would block.
        FileHandleHolder folder(
            win32::CreateFile(linkText, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, kOpenReparsePoint, nullptr));
        win32::DeviceIoControlInput(folder.Get(), kSetReparsePoint, record, size, nullptr);
        folder.Close();
    } catch (...) {
        // The folder made for the junction goes again; the first failure is the one reported.
        ::RemoveDirectoryW(linkText);
        throw;
    }
}

ITNString* File::ReadJunction(ITNString* link)
{
    FileHandleHolder folder(
        win32::CreateFile(Text(link), GENERIC_READ, 0, nullptr, OPEN_EXISTING, kOpenReparsePoint, nullptr));
    // The record's length is not known beforehand, so the buffer takes the largest one; the call
    // answers how much of it was filled.
    void* record = PoolBuffer(MountPointRecord::kMaximumSize);
    const DWORD size =
        win32::DeviceIoControlOutput(folder.Get(), kGetReparsePoint, record, MountPointRecord::kMaximumSize, nullptr);
    ITNString* name = MountPointRecord::SubstituteName(record, size);
    if (name == nullptr)
        base::ThrowExceptionF("'%@' is not a junction", link);
    ITNString* prefix = NativePrefix();
    if (data::StringOperations::HasPrefix(name, prefix))
        name = ITNString::Substring(name, prefix->Length());
    folder.Close();
    return name;
}

} // namespace io
} // namespace tnfoundation
