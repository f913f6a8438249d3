#include "platform/binary_writer.h"

#include <cstring>

namespace quillet::platform {

BinaryWriter::~BinaryWriter() { close(); }

bool BinaryWriter::create(const std::string& path) {
    close();
    failed_ = false;
    used_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool BinaryWriter::flush() {
    if (!failed_ && used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
    return !failed_;
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    if (file_ == nullptr || failed_) return false;
    if (count == 0) return true;  // an empty block may come without bytes
    if (count > sizeof buffer_ - used_ && !flush()) return false;
    if (count > sizeof buffer_) {
        if (std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
        return !failed_;
    }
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
    return !failed_;
}

}  // namespace quillet::platform
