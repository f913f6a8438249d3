#include "platform/binary_reader.h"

#include <algorithm>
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

namespace {

// The bytes left between the read position and the end, for a stream that
// can seek (a file); 0 for one that cannot tell (a pipe).
std::size_t bytes_left(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return 0;
    return end > here ? static_cast<std::size_t>(end - here) : 0;
}

}  // namespace

bool BinaryReader::read_to_end(std::vector<std::uint8_t>& bytes) {
    if (file_ == nullptr) return true;
    constexpr std::size_t block = 1 << 16;
    // One more byte than the file holds, so that the read that finds its
    // end needs no room of its own.
    bytes.reserve(bytes.size() + bytes_left(file_) + 1);
    for (;;) {
        std::size_t have = bytes.size();
        std::size_t room = std::max(bytes.capacity() - have, block);
        bytes.resize(have + room);
        std::size_t n = read(bytes.data() + have, room);
        bytes.resize(have + n);
        if (n < room) return !failed();
    }
}

std::string BinaryReader::error_text() const {
    return std::strerror(error_);
}

}  // namespace quillet::platform
