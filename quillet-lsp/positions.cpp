#include "quillet-lsp/positions.h"

#include <algorithm>

namespace quillet::lsp {

namespace {

// How many bytes the character at `at` takes: a well-formed UTF-8 sequence
// as a whole, any other byte alone.
std::size_t character_size(std::string_view line, std::size_t at) {
    auto byte = static_cast<unsigned char>(line[at]);
    std::size_t size = byte < 0x80                   ? 1
                       : byte >= 0xF0 && byte < 0xF5 ? 4
                       : byte >= 0xE0                ? 3
                       : byte >= 0xC2                ? 2
                                                     : 1;
    if (size == 1 || at + size > line.size()) return 1;
    for (std::size_t k = 1; k < size; ++k) {
        if ((static_cast<unsigned char>(line[at + k]) & 0xC0) != 0x80) return 1;
    }
    return size;
}

// The editor's units a character of `size` bytes takes.
std::size_t units_of(std::size_t size, Encoding encoding) {
    if (encoding == Encoding::utf8) return size;
    return size == 4 ? 2 : 1;
}

// True when the bytes before `end` are ASCII, where every byte is a column:
// most program lines are, and the walk character by character is not needed.
bool ascii_before(std::string_view line, std::size_t end) {
    unsigned char high = 0;
    for (std::size_t k = 0, n = std::min(end, line.size()); k < n; ++k)
        high |= static_cast<unsigned char>(line[k]);
    return high < 0x80;
}

// The editor's units of the characters from the line's start that `takes`
// accepts, given where each begins and how many bytes it has.
template <typename Takes>
std::size_t units_of_front(std::string_view line, Encoding encoding, Takes takes) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t size = character_size(line, at);
        if (!takes(at, size)) break;
        units += units_of(size, encoding);
        at += size;
    }
    return units;
}

}  // namespace

std::size_t column_of(std::string_view line, std::size_t byte, Encoding encoding) {
    if (ascii_before(line, byte)) return std::min(byte, line.size());
    return units_of_front(line, encoding,
                          [byte](std::size_t at, std::size_t size) { return at + size <= byte; });
}

std::size_t end_column_of(std::string_view line, std::size_t byte, Encoding encoding) {
    if (ascii_before(line, byte)) return std::min(byte, line.size());
    return units_of_front(line, encoding,
                          [byte](std::size_t at, std::size_t) { return at < byte; });
}

std::size_t byte_of(std::string_view line, std::size_t column, Encoding encoding) {
    if (ascii_before(line, column)) return std::min(column, line.size());
    std::size_t units = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t size = character_size(line, at);
        units += units_of(size, encoding);
        if (units > column) return at;
        at += size;
    }
    return line.size();
}

}  // namespace quillet::lsp
