#include "platform/binary_writer.h"

#include <cstring>

#include "platform/file_replace.h"

namespace quillet::platform {

namespace {

// Opening for appending changes nothing in the file, but fails just as
// opening it to write it over would: no permission, a read-only disk, a file
// that another program holds.
bool may_write(const std::string& path) {
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

}  // namespace

BinaryWriter::~BinaryWriter() {
    discard();
}

bool BinaryWriter::create(const std::string& path) {
    discard();
    failed_ = false;
    used_ = 0;
    FileBehind behind = look_up_file(path);
    if (behind.kind == PathKind::other) return open_directly(path);
    if (behind.kind == PathKind::ordinary_file && !may_write(behind.path)) return false;
    NewFile made = create_file_beside(behind.path);
    // A directory that takes no new file, while the file in it may be
    // written: that file is emptied and written, as it always was.
    if (made.refused) return open_directly(path);
    if (made.file == nullptr) return false;
    file_ = made.file;
    new_path_ = made.path;
    replaced_ = behind.path;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool BinaryWriter::open_directly(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool BinaryWriter::pass_on(const std::uint8_t* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
    return !failed_;
}

bool BinaryWriter::flush() {
    if (!failed_ && used_ > 0) pass_on(buffer_, used_);
    used_ = 0;
    return !failed_;
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    if (file_ == nullptr || failed_) return false;
    if (count == 0) return true;  // an empty block may come without bytes
    if (count > sizeof buffer_ - used_ && !flush()) return false;
    if (count > sizeof buffer_) return pass_on(bytes, count);
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
    return true;
}

bool BinaryWriter::close_stream() {
    flush();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

bool BinaryWriter::commit() {
    if (file_ == nullptr) return !failed_;
    close_stream();
    if (new_path_.empty()) return !failed_;
    if (!failed_ && !replace_file(new_path_, replaced_)) failed_ = true;
    if (failed_) std::remove(new_path_.c_str());
    new_path_.clear();
    return !failed_;
}

void BinaryWriter::discard() {
    if (file_ == nullptr) return;
    if (new_path_.empty()) {
        close_stream();
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
    used_ = 0;
    std::remove(new_path_.c_str());
    new_path_.clear();
}

}  // namespace quillet::platform
