// A new file is made with CREATE_NEW, which fails when any file of that name
// exists, under a name drawn from the system's random numbers.
#define _CRT_RAND_S
#include "platform/new_file.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace quillet::platform {

namespace {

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
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        default:
            return EIO;
    }
}

bool random_name(const std::string& directory, std::string* name) {
    unsigned int parts[2];
    if (rand_s(&parts[0]) != 0 || rand_s(&parts[1]) != 0) return false;
    char tail[32];
    std::snprintf(tail, sizeof tail, "\\quillet-%08x%08x.tmp", parts[0], parts[1]);
    *name = directory + tail;
    return true;
}

}  // namespace

std::string scratch_directory() {
    char path[MAX_PATH + 1];
    DWORD length = ::GetTempPathA(sizeof path, path);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string directory(path, length);
    while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/'))
        directory.pop_back();
    return directory;
}

std::string directory_of(const std::string& path) {
    std::size_t separator = path.find_last_of("\\/:");
    if (separator == std::string::npos) return ".";
    if (path[separator] == ':') return path.substr(0, separator + 1) + ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// A link is replaced like any file: MoveFileEx puts the new file in its
// place.
std::string follow_links(const std::string& path) {
    return path;
}

std::FILE* create_new_file(const std::string& directory, std::string* path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name;
        if (!random_name(directory, &name)) break;
        HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            errno = errno_of(error);
            return nullptr;
        }
        int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        std::FILE* file = fd < 0 ? nullptr : ::_fdopen(fd, "w+b");
        if (file == nullptr) {
            if (fd < 0)
                ::CloseHandle(handle);
            else
                ::_close(fd);
            ::DeleteFileA(name.c_str());
            errno = EIO;
            return nullptr;
        }
        *path = name;
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

// Windows files have no permission bits to carry over; a read-only file
// refuses to be replaced, as it refuses any other write.
bool rename_over(const std::string& from, const std::string& to) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = errno_of(::GetLastError());
    return false;
}

}  // namespace quillet::platform
