/*
 * Writes a file so that, unless it is opened directly, the old one stays until the new one is
 * complete. open starts a new file beside the target, commit flushes, closes and renames it, and
 * discard, which the destructor also runs, drops whatever was not committed. An empty new_path_
 * marks a file written directly, which is neither renamed nor removed.
 */
#include "platform/replacing_file.h"

#include <cerrno>

#include "platform/file_replace.h"

namespace quillet::platform {

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const std::string& path, ReplaceRules rules) {
    discard();
    FileBehind behind = look_up_file(path);
    if (behind.kind == PathKind::other) return open_directly(path);
    if (behind.kind == PathKind::ordinary_file && !rules.replace_read_only &&
        !may_write(behind.path))
        return false;
    // behind.path is where any links end, so the later rename replaces the file itself and leaves
    // a link to it standing.
    NewFile made = create_file_beside(behind.path);
    if (made.refused && rules.write_directly_when_refused) return open_directly(path);
    if (made.file == nullptr) return false;
    file_ = made.file;
    new_path_ = made.path;
    target_ = behind.path;
    return true;
}

bool ReplacingFile::open_directly(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

bool ReplacingFile::commit() {
    if (file_ == nullptr) {
        errno = EBADF;
        return false;
    }
    errno = 0;
    bool stored = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    int error = errno;  // why the flush failed, when it did
    bool closed = std::fclose(file_) == 0;
    if (stored && !closed) error = errno;
    file_ = nullptr;
    bool written = stored && closed;
    // A write that failed before, and was reported then, leaves no errno.
    if (!written) errno = error != 0 ? error : EIO;
    std::string new_path = std::move(new_path_);
    new_path_.clear();
    if (new_path.empty()) return written;
    if (written && put_in_place(new_path, target_)) return true;
    // Reached after a failed write or a failed rename; the removal keeps errno, so the caller
    // still learns the cause.
    remove_new_file(new_path);
    return false;
}

void ReplacingFile::discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    if (!new_path_.empty()) remove_new_file(new_path_);
    new_path_.clear();
}

}  // namespace quillet::platform
