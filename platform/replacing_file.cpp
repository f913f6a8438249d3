#include "platform/replacing_file.h"

#include <cerrno>
#include <utility>

#include "platform/file_replace.h"

namespace quillet::platform {

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const std::string& path, ReplaceRules rules) {
    discard();
    directory_refused_ = false;
    FileBehind behind = look_up_file(path);
    if (behind.kind == PathKind::other) return open_directly(path);
    bool file_there = behind.kind == PathKind::ordinary_file;
    if (file_there && !rules.replace_read_only && !may_write(behind.path)) return false;
    NewFile made = create_file_beside(behind.path);
    if (made.refused) return hold_for_writing_over(behind.path, file_there);
    if (made.file == nullptr) return false;
    new_path_ = made.path;
    target_ = behind.path;
    attach(made.file);
    return true;
}

bool ReplacingFile::open_directly(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    attach(file);
    return true;
}

// No new file beside it: the file there is written over, when the user may
// write it. errno still says why the new file was refused when there is none.
bool ReplacingFile::hold_for_writing_over(const std::string& path, bool file_there) {
    if (!file_there) {
        directory_refused_ = true;
        return false;
    }
    if (!may_write(path)) return false;
    target_ = path;
    writes_over_ = true;
    out_.hold_in(held_);
    return true;
}

// The output gathers blocks, so the stream itself keeps no buffer.
void ReplacingFile::attach(std::FILE* file) {
    std::setvbuf(file, nullptr, _IONBF, 0);
    file_ = file;
    out_.attach(file);
}

bool ReplacingFile::write_held_over(bool gathered) {
    int error = out_.error();
    std::vector<std::uint8_t> held = std::move(held_);
    held_ = {};
    writes_over_ = false;
    out_.attach(nullptr);
    if (!gathered) {
        errno = error != 0 ? error : EIO;
        return false;
    }
    return write_over(target_, held);
}

bool ReplacingFile::commit() {
    if (!is_open()) {
        errno = EBADF;
        return false;
    }
    bool gathered = out_.flush();
    if (writes_over_) return write_held_over(gathered);
    int error = out_.error();  // why handing on failed, when it did
    errno = 0;
    bool closed = std::fclose(file_) == 0;
    if (gathered && !closed) error = errno;
    file_ = nullptr;
    out_.attach(nullptr);
    bool written = gathered && closed;
    // A write that failed before, and was reported then, leaves no errno.
    if (!written) errno = error != 0 ? error : EIO;
    std::string new_path = std::move(new_path_);
    new_path_.clear();
    if (new_path.empty()) return written;
    if (written && put_in_place(new_path, target_)) return true;
    remove_new_file(new_path);
    return false;
}

void ReplacingFile::discard() {
    // What was written to a device reaches it, the gathered blocks too.
    if (writes_directly()) out_.flush();
    out_.attach(nullptr);
    held_ = {};
    writes_over_ = false;
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    if (!new_path_.empty()) remove_new_file(new_path_);
    new_path_.clear();
}

}  // namespace quillet::platform
