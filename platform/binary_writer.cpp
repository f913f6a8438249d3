#include "platform/binary_writer.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillet::platform {

BinaryWriter::~BinaryWriter() { close(); }

namespace {

// Only an ordinary file is written over in place: a device or a FIFO is
// opened as before, which for a FIFO means waiting for a reader.
bool is_ordinary_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool BinaryWriter::create(const std::string& path) {
    close();
    failed_ = false;
    used_ = 0;
    written_ = 0;
    path_ = path;
    // "r+b" opens without emptying; a file that cannot be opened so, one
    // without read permission say, is created as before.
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
        std::error_code error;
        std::filesystem::resize_file(path_, written_, error);
        if (error) failed_ = true;
        in_place_ = false;
    }
    return !failed_;
}

}  // namespace quillet::platform
