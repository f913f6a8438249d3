#include "platform/binary_writer.h"

#include <cstring>

#include "platform/file_search.h"

namespace quillet::platform {

BinaryWriter::~BinaryWriter() {
    close();
}

bool BinaryWriter::create(const std::string& path) {
    close();
    failed_ = false;
    used_ = 0;
    written_ = 0;
    path_ = path;
    // "r+b" opens without emptying. Only an ordinary file is written over
    // so: a device or a FIFO is opened as before, which for a FIFO means
    // waiting for a reader. A file that cannot be opened so, one without
    // read permission say, is created as before.
    in_place_ = is_ordinary_file(path) && (file_ = std::fopen(path.c_str(), "r+b")) != nullptr;
    if (!in_place_) file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool BinaryWriter::pass_on(const std::uint8_t* bytes, std::size_t count) {
    std::size_t taken = std::fwrite(bytes, 1, count, file_);
    written_ += taken;
    if (taken != count) failed_ = true;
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

bool BinaryWriter::close() {
    if (file_ == nullptr) return !failed_;
    flush();
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (in_place_) {
        // What is left of the file's earlier contents goes, also when a
        // write failed: the file keeps what was written, as an emptied one
        // would.
        if (!set_file_size(path_, written_)) failed_ = true;
        in_place_ = false;
    }
    return !failed_;
}

}  // namespace quillet::platform
