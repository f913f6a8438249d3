#include "platform/new_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace quillet::platform {

namespace {

constexpr char name_pattern[] = "/.quillet-XXXXXX";

// The bits a file made now gets: what the user's umask leaves of rw-rw-rw-.
mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string scratch_directory() {
    const char* named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? named : "/tmp";
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string follow_links(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

// mkstemp draws the name at random and creates the file only if nothing of
// that name exists, with bits rw------- until it is renamed into place.
std::FILE* create_new_file(const std::string& directory, std::string* path) {
    std::string name = directory + name_pattern;
    int fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return nullptr;
    }
    *path = name;
    return file;
}

bool rename_over(const std::string& from, const std::string& to) {
    struct stat info;
    mode_t mode = ::stat(to.c_str(), &info) == 0 ? (info.st_mode & 07777) : new_file_mode();
    return ::chmod(from.c_str(), mode) == 0 && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace quillet::platform
