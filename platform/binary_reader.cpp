#include "platform/binary_reader.h"

#include <cerrno>
#include <cstring>

#include "platform/console.h"

namespace quillet::platform {

BinaryReader::~BinaryReader() {
    close();
}

bool BinaryReader::open(const std::string& path) {
    close();
    errno = 0;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    owns_file_ = true;
    return true;
}

void BinaryReader::open_standard_input() {
    close();
    use_binary_standard_input();
    file_ = stdin;
    owns_file_ = false;
}

void BinaryReader::attach(std::FILE* stream) {
    close();
    file_ = stream;
    owns_file_ = false;
}

void BinaryReader::close() {
    if (file_ != nullptr && owns_file_) std::fclose(file_);
    file_ = nullptr;
    owns_file_ = false;
    error_ = 0;
    ended_ = false;
}

std::size_t BinaryReader::read(std::uint8_t* into, std::size_t count) {
    if (file_ == nullptr || ended_) return 0;
    std::size_t total = 0;
    while (total < count) {
        errno = 0;
        std::size_t n = std::fread(into + total, 1, count - total, file_);
        total += n;
        if (n > 0) continue;
        if (std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
        ended_ = true;
        break;
    }
    return total;
}

std::string BinaryReader::error_text() const {
    return std::strerror(error_);
}

}  // namespace quillet::platform
