#include "platform/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/file_search.h"

namespace quillet::platform {

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int most_links_followed = 40;

// The directory part of a path, its last slash included; "" for a bare name.
std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where a symbolic link points, as it is written in the link; nothing when
// it cannot be read.
std::optional<std::string> read_link(const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);  // it may not have fitted
    }
}

// A link's target is read from the directory the link is in.
std::string follow(const std::string& link, const std::string& target) {
    return target.front() == '/' ? target : directory_of(link) + target;
}

// The first name in the chain of symbolic links from `path` that is no link:
// an entry of another kind, or none at all for a link that leads nowhere.
// Nothing when the chain cannot be followed to its end.
std::optional<std::string> end_of_links(const std::string& path) {
    std::string file = path;
    for (int links = 0; links <= most_links_followed; ++links) {
        struct stat info;
        if (::lstat(file.c_str(), &info) != 0) {
            if (errno == ENOENT) return file;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) return file;
        std::optional<std::string> target = read_link(file);
        if (!target || target->empty()) return std::nullopt;
        file = follow(file, *target);
    }
    return std::nullopt;
}

// The owner and group of the file replaced where the system allows it (root
// may give any, a user only a group of theirs); then its permission bits,
// which a change of owner may have cleared.
bool take_permissions_of(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] int group_only = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// mkstemps makes a file that only its owner may read; a new image gets what
// any new file gets there.
bool take_permissions_of_new_file(int fd) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

// A new, empty file in `directory` ("" or ending in a slash) under a name of
// its own, created only where nothing of that name exists; its descriptor,
// or -1 with errno saying why.
int create_exclusively(const std::string& directory, std::string* name) {
    *name = directory + "quillet-XXXXXX.tmp";
    return ::mkstemps(name->data(), 4);
}

// A file just made that cannot be used goes again; errno still says why.
std::FILE* drop(int fd, const std::string& name) {
    int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = error;
    return nullptr;
}

std::FILE* open_stream(int fd, const std::string& name, const char* mode) {
    std::FILE* file = ::fdopen(fd, mode);
    return file != nullptr ? file : drop(fd, name);
}

}  // namespace

FileBehind look_up_file(const std::string& path) {
    struct stat info;
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return {path, PathKind::other};
    if (exists && !is_ordinary_file(path)) return {path, PathKind::other};
    std::optional<std::string> file = end_of_links(path);
    if (!file) return {path, PathKind::other};
    if (!exists) return {*file, PathKind::none};
    // A link the system itself makes up, such as those of /proc, may name no
    // path that leads back to the file: such a file is written directly.
    struct stat end;
    if (::stat(file->c_str(), &end) != 0 || end.st_dev != info.st_dev || end.st_ino != info.st_ino)
        return {path, PathKind::other};
    return {*file, PathKind::ordinary_file};
}

// Opening for appending changes nothing in the file, but fails just as
// opening it to write it over would: no permission, a read-only disk.
bool may_write(const std::string& path) {
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

NewFile create_file_beside(const std::string& beside) {
    NewFile made;
    std::string name;
    int fd = create_exclusively(directory_of(beside), &name);
    if (fd < 0) {
        made.refused = errno == EACCES || errno == EPERM;
        return made;
    }
    struct stat old;
    bool replacing = ::stat(beside.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool permitted = replacing ? take_permissions_of(fd, old) : take_permissions_of_new_file(fd);
    made.file = permitted ? ::fdopen(fd, "wb") : nullptr;
    if (made.file == nullptr) {
        int error = errno;
        ::close(fd);
        remove_new_file(name);
        errno = error;
        return made;
    }
    made.path = name;
    return made;
}

bool put_in_place(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void remove_new_file(const std::string& path) {
    int error = errno;
    ::unlink(path.c_str());
    errno = error;
}

std::string scratch_directory() {
    const char* named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? named : "/tmp";
}

// A scratch file keeps the bits mkstemps gives it: only its owner may read it.
NewFile create_scratch_file(const std::string& directory) {
    NewFile made;
    std::string name;
    bool ends_in_slash = !directory.empty() && directory.back() == '/';
    int fd = create_exclusively(ends_in_slash ? directory : directory + "/", &name);
    if (fd < 0) {
        made.refused = errno == EACCES || errno == EPERM;
        return made;
    }
    made.file = open_stream(fd, name, "w+b");
    if (made.file != nullptr) made.path = name;
    return made;
}

}  // namespace quillet::platform
