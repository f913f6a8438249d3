#include "platform/binary_writer.h"

namespace quillet::platform {

BinaryWriter::~BinaryWriter() { close(); }

bool BinaryWriter::create(const std::string& path) {
    close();
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    // Records are small; a large buffer turns them into few system calls.
    std::setvbuf(file_, buffer_, _IOFBF, sizeof buffer_);
    return true;
}

bool BinaryWriter::write(const std::uint8_t* bytes, std::size_t count) {
    if (file_ == nullptr) return false;
    if (!failed_ && std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
    return !failed_;
}

bool BinaryWriter::close() {
    if (file_ == nullptr) return !failed_;
    if (std::fflush(file_) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace quillet::platform
