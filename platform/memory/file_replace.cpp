// The web page's file system lives in memory and is used by one run at a
// time: it has no links to follow, no owners or permission bits to keep, and
// nothing can cut a run off half-way. A file is still written beside the
// old one and renamed into place, so that a failed run leaves what was there.
#include "platform/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace quillet::platform {

FileBehind look_up_file(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {path, errno == ENOENT ? PathKind::none : PathKind::other};
    return {path, S_ISREG(info.st_mode) ? PathKind::ordinary_file : PathKind::other};
}

bool may_write(const std::string& path) {
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

NewFile create_file_beside(const std::string& beside) {
    NewFile made;
    std::string name = beside + ".new";
    made.file = std::fopen(name.c_str(), "wxb");  // exclusively: never a file already there
    if (made.file != nullptr) made.path = name;
    return made;
}

bool put_in_place(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void remove_new_file(const std::string& path) {
    int error = errno;
    std::remove(path.c_str());
    errno = error;
}

// Nothing ends a run here but its end.
void start_threads_without_ending_signals(const std::function<void()>& start) {
    start();
}

// Nothing can end a run half-way here, and the memory a file takes is there
// or is not: no room to reserve.
bool write_over(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                   std::fflush(file) == 0 &&
                   ::ftruncate(::fileno(file), static_cast<off_t>(bytes.size())) == 0;
    return std::fclose(file) == 0 && written;
}

}  // namespace quillet::platform
