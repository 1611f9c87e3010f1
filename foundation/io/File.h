#pragma once

// Several operations bear the names of Windows calls, which are macros for
// their UTF-16 forms: every file that sees them must see the same names.
#include <windows.h>

namespace tnfoundation {
namespace data {
class ITNData;
class ITNString;
class MutableData;
class MutableList;
} // namespace data
namespace impl { class UTF16Builder; }
namespace util { class Date; }

namespace io {

// Operations on the file system over string paths. A failing Windows call is
// its wrapper's Win32-domain exception (TNFileNotFound, TNFileExists,
// TNAccessDenied, ...); a null argument is TNNullPtr. Results are new and
// autoreleased.
class File {
public:
    // No exception for what the file system answers.
    static bool Exists(data::ITNString* path);
    static bool IsDirectory(data::ITNString* path);
    // False when the attributes cannot be read.
    static bool IsReparsePoint(data::ITNString* path);
    // The last-write time.
    static util::Date* ModificationTime(data::ITNString* path);

    // Never overwrites an existing destination.
    static void Copy(data::ITNString* source, data::ITNString* destination);
    // Replaces an existing destination.
    static void Move(data::ITNString* source, data::ITNString* destination);
    // A new name link for an existing file.
    static void HardLink(data::ITNString* existing, data::ITNString* link);
    static void Delete(data::ITNString* path);
    // Whether the file was deleted; no exception.
    static bool TryDelete(data::ITNString* path);

    // One folder; an existing one is an error.
    static void CreateDirectory(data::ITNString* path);
    // The folder and every missing one on the way; nothing for an existing folder.
    static void CreateDirectories(data::ITNString* path);
    // One empty folder.
    static void RemoveDirectory(data::ITNString* path);
    // Nothing for a missing path. With recursive, the folder and everything in
    // it; junctions and links inside, or the path itself when it is one, are
    // removed as links and never entered.
    static void RemoveDirectory(data::ITNString* path, bool recursive);

    // The bare names of the folder's files and folders, "." and ".." left out,
    // in listing order: a MutableList of strings.
    static data::MutableList* List(data::ITNString* folder);

    // The whole file; with lock, under a shared lock of the whole file.
    // TNException "File '%@' too large (size=%lld)" for a file that byte data
    // cannot hold (above 2^30 bytes).
    static data::MutableData* ReadAll(data::ITNString* path, bool lock);
    // Replaces the file's contents by the data, creating the file when needed;
    // with lock, under an exclusive lock of the whole file, taken before the
    // file is emptied. TNException "File '%@' not written whole (%llu of %llu
    // bytes)" when the system takes nothing of a write it reports done.
    static void WriteAll(data::ITNString* path, data::ITNData* data, bool lock);

    // Makes the new folder link a junction to the existing folder target.
    static void CreateJunction(data::ITNString* target, data::ITNString* link);
    // The folder a junction points at. TNException "'%@' is not a junction"
    // for any other reparse point or a damaged record.
    static data::ITNString* ReadJunction(data::ITNString* link);

    File() = delete;

private:
    // Removes the folder whose path the builder holds, and all in it.
    static void RemoveTree(impl::UTF16Builder& folder);
    // Removes a junction or link by itself, whatever it points at.
    static void RemoveLink(const wchar_t* path, DWORD attributes);
};

} // namespace io
} // namespace tnfoundation
