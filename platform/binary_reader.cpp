#include "platform/binary_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/console.h"

namespace quillet::platform {

BinaryReader::~BinaryReader() {
    close();
}

bool BinaryReader::open(const std::string& path) {
    close();
    // A directory opens on some systems and fails on the first read, on
    // others it does not open at all (EACCES): it is refused alike.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error_ = EISDIR;
        return false;
    }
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

bool BinaryReader::open_named(const std::string& name) {
    if (name != "-") return open(name);
    open_standard_input();
    return true;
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
    too_large_ = false;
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

// The bytes left between the read position and the end of an ordinary file;
// nothing for any other input. A seek is no measure of the rest: a pipe
// cannot seek, and the end of a directory or a device may be anywhere.
std::optional<std::uint64_t> bytes_left(std::FILE* file) {
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    long here = std::ftell(file);
    if (here < 0) return std::nullopt;
    auto size = static_cast<std::uint64_t>(info.st_size);
    return size > static_cast<std::uint64_t>(here) ? size - static_cast<std::uint64_t>(here) : 0;
}

// Room that doubles as an input of unknown size grows, for few copies, and
// goes to `most_room` at once where the next doubling would pass it: the
// last copy is then of half of that, not of all of it.
std::size_t grown_room(std::size_t have, std::size_t block, std::size_t most_room) {
    std::size_t room = std::max(have * 2, have + block);
    return room >= most_room / 2 ? most_room : room;
}

}  // namespace

bool BinaryReader::read_to_end(std::vector<std::uint8_t>& bytes, std::size_t most) {
    too_large_ = false;
    if (file_ == nullptr) return true;
    constexpr std::size_t block = 1 << 16;
    std::optional<std::uint64_t> left = bytes_left(file_);
    if (left && *left > most) {
        too_large_ = true;
        return false;
    }
    // Room for one byte more than the input holds, or may hold: the read
    // that finds its end needs none of its own, and a byte past `most` tells
    // that there is more.
    const std::size_t start = bytes.size();
    const std::size_t most_room = start + std::min(most, bytes.max_size() - start - 1) + 1;
    bytes.reserve(left ? start + static_cast<std::size_t>(*left) + 1
                       : std::min(start + block, most_room));
    for (;;) {
        std::size_t have = bytes.size();
        if (have - start > most) {
            bytes.resize(start);
            too_large_ = true;
            return false;
        }
        if (have == bytes.capacity()) bytes.reserve(grown_room(have, block, most_room));
        std::size_t room = std::min(bytes.capacity(), most_room) - have;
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
