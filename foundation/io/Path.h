#pragma once

namespace tnfoundation {
namespace data { class ITNString; }

namespace io {

// Operations on the text of a path. Results are new autoreleased strings
// unless said; a null argument is TNNullPtr. The operations that pass through
// the shell's path functions work in MAX_PATH (260) units, terminating NUL
// included.
class Path {
public:
    // The two paths joined: an absolute file replaces the directory, "." and
    // ".." are resolved, every "/" becomes "\". TNException
    // "PathCombine('%@, %@') failed" when they do not combine or do not fit.
    static data::ITNString* Combine(data::ITNString* directory, data::ITNString* file);
    // A path that begins or ends with "/" with every "/" turned into "\";
    // any other path itself, not copied.
    static data::ITNString* Normalize(data::ITNString* path);
    // The absolute path.
    static data::ITNString* FullPath(data::ITNString* path);
    // The canonical path with "." and the extension added; a path that already
    // has one, or one that would not fit, stays as it is.
    static data::ITNString* AddExtension(data::ITNString* path, data::ITNString* extension);
    // The canonical path without its extension; "" for "".
    static data::ITNString* WithoutExtension(data::ITNString* path);
    // The canonical path without its last component; "" for "".
    static data::ITNString* Parent(data::ITNString* path);
    // The extension without its dot, or null when there is none.
    static data::ITNString* Extension(data::ITNString* path);
    // The last component, without a trailing separator.
    static data::ITNString* FileName(data::ITNString* path);

    Path() = delete;
};

} // namespace io
} // namespace tnfoundation
