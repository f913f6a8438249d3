// A file is replaced with the system's own replacing rename, which takes the
// place of the old file in one step. A new file beside it is removed again
// by the console's handler when Ctrl-C, Ctrl-Break or the closing of the
// console ends the run: the handler runs on a thread of its own, and the
// file, opened to be shared for deletion, can be deleted while it is open.
#define _CRT_RAND_S  // rand_s, from the system's random numbers
#include "platform/file_replace.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_search.h"

namespace quillet::platform {

namespace {

// A name that is taken already is tried again with other letters; so many
// taken names in one directory mean something else is wrong.
constexpr int most_names_tried = 100;

// The directory part of a path: up to its last separator, or its drive.
std::string directory_of(const std::string& path) {
    std::size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? "" : path.substr(0, end + 1);
}

// Six letters or digits, of the system's random numbers.
std::string random_letters() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int k = 0; k < 6; ++k) {
        unsigned number = 0;
        if (::rand_s(&number) != 0) number = ::GetTickCount() + static_cast<unsigned>(k);
        text += letters[number % (sizeof letters - 1)];
    }
    return text;
}

// The file a symbolic link leads to, in the system's full form of a path
// (\\?\C:\...); "" when it leads nowhere.
std::string file_behind_link(const std::string& path) {
    HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    char final_path[MAX_PATH * 4];
    DWORD length = ::GetFinalPathNameByHandleA(file, final_path, sizeof final_path,
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(file);
    if (length == 0 || length >= sizeof final_path) return "";
    return std::string(final_path, length);
}

// errno for what the system said went wrong, for the C library's words.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// As many new files at once as a run has (one), with room to spare.
constexpr std::size_t most_new_files = 4;

// The new files not yet in place, for the console's handler to delete; the
// lock keeps it from reading the table while the run changes it.
struct PendingFile {
    char path[MAX_PATH * 4];
    bool in_use;
};
PendingFile pending_files[most_new_files];
SRWLOCK pending_lock = SRWLOCK_INIT;

// Every event that ends the run. The handler after it, in the end the
// system's own, ends the process as it would have.
BOOL WINAPI remove_new_files(DWORD) {
    ::AcquireSRWLockExclusive(&pending_lock);
    for (PendingFile& pending : pending_files) {
        if (pending.in_use) ::DeleteFileA(pending.path);
    }
    ::ReleaseSRWLockExclusive(&pending_lock);
    return FALSE;
}

void catch_console_events() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    ::SetConsoleCtrlHandler(remove_new_files, TRUE);
}

// Under the lock. False when the table is full or the name too long, and
// then the file is not to be kept.
bool keep_pending(const std::string& name) {
    if (name.size() >= sizeof pending_files[0].path) return false;
    for (PendingFile& pending : pending_files) {
        if (pending.in_use) continue;
        std::memcpy(pending.path, name.c_str(), name.size() + 1);
        pending.in_use = true;
        return true;
    }
    return false;
}

// A new file named `name`, made only where nothing of that name exists and
// opened to be shared for deletion, entered in the table; its handle, or
// INVALID_HANDLE_VALUE with *error saying why.
HANDLE create_pending(const std::string& name, DWORD* error) {
    ::AcquireSRWLockExclusive(&pending_lock);
    HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    *error = ::GetLastError();
    if (file != INVALID_HANDLE_VALUE && !keep_pending(name)) {
        ::CloseHandle(file);
        ::DeleteFileA(name.c_str());
        file = INVALID_HANDLE_VALUE;
        *error = ERROR_TOO_MANY_OPEN_FILES;
    }
    ::ReleaseSRWLockExclusive(&pending_lock);
    return file;
}

void forget_pending(const std::string& name) {
    ::AcquireSRWLockExclusive(&pending_lock);
    for (PendingFile& pending : pending_files) {
        if (pending.in_use && name == pending.path) pending.in_use = false;
    }
    ::ReleaseSRWLockExclusive(&pending_lock);
}

// The stream of a new file just made; null, with the file gone, when the C
// library cannot take it.
std::FILE* open_stream(HANDLE file, const std::string& name) {
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(file);
    std::FILE* stream = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
    if (stream != nullptr) return stream;
    if (fd >= 0) ::_close(fd);
    remove_new_file(name);
    errno = EIO;
    return nullptr;
}

// Every one of `bytes` at `offset` of `file`; false with the system's error.
bool write_at(HANDLE file, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    while (!bytes.empty()) {
        constexpr std::size_t most_at_once = 1 << 30;
        DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), most_at_once));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool cut_at(HANDLE file, std::uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// The room for `bytes` in `file`, `old_size` long, with what it holds
// unchanged. The system has no way to reserve room that every file system
// takes, so the file grows by those of the bytes that go past its end, and
// when they do not fit it is cut back to its old length.
bool reserve_room(HANDLE file, std::uint64_t old_size, std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= old_size) return true;
    if (write_at(file, bytes.subspan(static_cast<std::size_t>(old_size)), old_size)) return true;
    DWORD error = ::GetLastError();
    cut_at(file, old_size);
    ::SetLastError(error);
    return false;
}

}  // namespace

FileBehind look_up_file(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {path, absent ? PathKind::none : PathKind::other};
    }
    if (!is_ordinary_file(path)) return {path, PathKind::other};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {path, PathKind::ordinary_file};
    std::string behind = file_behind_link(path);
    if (behind.empty()) return {path, PathKind::other};
    return {behind, PathKind::ordinary_file};
}

// A file marked read-only may not be written, whoever the user is. Opening
// any other for appending changes nothing in it, but fails just as opening it
// to write it over would: a file another program holds, a protected disk.
bool may_write(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = EACCES;
        return false;
    }
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

NewFile create_file_beside(const std::string& beside) {
    catch_console_events();
    NewFile made;
    for (int tried = 0; tried < most_names_tried; ++tried) {
        std::string name = directory_of(beside) + "quillet-" + random_letters() + ".tmp";
        DWORD error = 0;
        HANDLE file = create_pending(name, &error);
        if (file == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS) continue;
        if (file == INVALID_HANDLE_VALUE) {
            errno = errno_of(error);
            made.refused = errno == EACCES;
            return made;
        }
        made.file = open_stream(file, name);
        if (made.file != nullptr) made.path = name;
        return made;
    }
    errno = EEXIST;
    return made;
}

// The system renames nothing over a file marked read-only, which only a
// caller that replaces read-only files gets this far with: the mark comes
// off for the rename and goes onto the new file, as the permission bits of a
// replaced file go onto its successor elsewhere.
bool put_in_place(const std::string& from, const std::string& to) {
    DWORD attributes = ::GetFileAttributesA(to.c_str());
    bool read_only =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (read_only) ::SetFileAttributesA(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    bool moved = ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    DWORD error = ::GetLastError();
    if (read_only) {
        DWORD now = moved ? ::GetFileAttributesA(to.c_str()) : attributes;
        if (now != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesA(to.c_str(), now | FILE_ATTRIBUTE_READONLY);
    }
    forget_pending(from);
    if (!moved) errno = errno_of(error);
    return moved;
}

void remove_new_file(const std::string& path) {
    int error = errno;
    ::DeleteFileA(path.c_str());
    forget_pending(path);
    errno = error;
}

// The console's handler runs on a thread of its own, whichever thread is
// working.
void start_threads_without_ending_signals(const std::function<void()>& start) {
    start();
}

// The console's handler takes the lock of the table of new files before it
// lets the run end, so that Ctrl-C, Ctrl-Break or a closed console end it
// only once the writing is over.
bool write_over(const std::string& path, std::span<const std::uint8_t> bytes) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_of(::GetLastError());
        return false;
    }
    ::AcquireSRWLockExclusive(&pending_lock);
    LARGE_INTEGER old_size;
    bool written = ::GetFileSizeEx(file, &old_size) &&
                   reserve_room(file, static_cast<std::uint64_t>(old_size.QuadPart), bytes) &&
                   write_at(file, bytes, 0) && cut_at(file, bytes.size());
    DWORD error = ::GetLastError();
    bool closed = ::CloseHandle(file);
    ::ReleaseSRWLockExclusive(&pending_lock);
    if (!written) errno = errno_of(error);
    return written && closed;
}

}  // namespace quillet::platform
