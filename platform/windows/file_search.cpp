// Windows names are not case-sensitive, so the names of the command line are
// handed to the system as typed: the find-first service matches them, and
// opening or creating a file under any spelling reaches the entry that exists.
#include "platform/file_search.h"

#include <windows.h>

namespace quillet::platform {

namespace {

// Entries that a search for ordinary files, read-only or not, passes over.
constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// Others may go on reading, writing or deleting a file while it is open
// here for a moment.
constexpr DWORD shared_with_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The find-first service reads "*" and "?" as patterns, and no Windows file
// name can hold either: taken as plain characters they name nothing.
bool has_wildcard(std::string_view name) {
    return name.find_first_of("*?") != name.npos;
}

std::uint64_t size_of(const WIN32_FIND_DATAA& entry) {
    return (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// A handle for asking about the file `path` names, following a link to it;
// INVALID_HANDLE_VALUE when there is none.
HANDLE open_for_query(const std::string& path) {
    return ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, shared_with_all, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The size of the file a symbolic link leads to: the search only sees the
// link itself, whose own size is nothing.
std::optional<std::uint64_t> size_behind_link(const std::string& path) {
    HANDLE file = open_for_query(path);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size;
    BOOL known = ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

std::optional<FoundFile> find_source(std::string_view name) {
    if (has_wildcard(name)) return std::nullopt;
    std::string path(name);
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    if ((entry.dwFileAttributes & not_ordinary) != 0) return std::nullopt;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return FoundFile{path, size_of(entry)};
    std::optional<std::uint64_t> size = size_behind_link(path);
    if (!size) return std::nullopt;
    return FoundFile{path, *size};
}

// The system finds a file under any spelling of its name, but a file renamed
// into the place of another takes the spelling of the rename: the existing
// entry's own spelling keeps its name as it was. A new file gets the name
// new_name gives it, in a directory that must exist.
std::optional<std::string> place_destination(std::string_view name, std::string_view new_name) {
    std::string path(new_name);
    if (has_wildcard(name)) return path;
    std::size_t last_part = path.find_last_of("\\/:");
    std::string directory = path.substr(0, last_part == std::string::npos ? 0 : last_part + 1);
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA(std::string(name).c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        return directory + entry.cFileName;
    }
    // "." names the directory itself, also a drive's current one (C:.).
    DWORD attributes = ::GetFileAttributesA((directory + ".").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return std::nullopt;
    return path;
}

bool is_folder(std::string_view name) {
    DWORD attributes = ::GetFileAttributesA(std::string(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "C:NEW.BAS" is in the current directory of drive C:, "C:\NEW.BAS" in its
// root.
std::string directory_as_written(const std::string& path) {
    std::size_t end = path.find_last_of("\\/:");
    if (end == std::string::npos) return ".";
    if (path[end] == ':') return path.substr(0, end + 1);
    std::size_t last = path.find_last_not_of("\\/", end);
    if (last == std::string::npos) return path.substr(0, 1);
    if (path[last] == ':') return path.substr(0, last + 2);
    return path.substr(0, last + 1);
}

// Two names lead to the same file when the volume's serial number and the
// file's index on that volume agree; the names themselves may differ in case,
// in separators, or in "." and ".." parts.
bool is_same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        HANDLE file = open_for_query(*paths[k]);
        if (file == INVALID_HANDLE_VALUE) return false;
        BOOL known = ::GetFileInformationByHandle(file, &info[k]);
        ::CloseHandle(file);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// A file that a search for ordinary files would find, and on a disk: a
// name such as NUL or COM1 may look like a file; what it opens tells.
bool is_ordinary_file(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & not_ordinary) != 0) return false;
    HANDLE file = open_for_query(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool on_disk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return on_disk;
}

}  // namespace quillet::platform
