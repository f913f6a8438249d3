// Line numbers: which of their digits count, as the converter reads a
// line's number; a line number as a user types one, for an option or a new
// number asked for; and a table of something for each line number a
// program has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_conversion/image_format.h"

namespace quillet {

/// The digits of a number without its leading zeros: none at all for a
/// number of zeros only, which is the number 0.
constexpr std::string_view without_leading_zeros(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

/// The most characters a typed line number has: as many as the highest.
inline constexpr std::size_t max_typed_number_chars = 5;

/// Reads a line number as a user types it: digits only, at most
/// max_typed_number_chars of them, from 1 to max_line_number ("050" is 50).
/// False, and `number` untouched, for any other text.
constexpr bool read_typed_line_number(std::string_view text, unsigned* number) {
    if (text.empty() || text.size() > max_typed_number_chars) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > max_line_number) return false;
    *number = value;
    return true;
}

/// A value for each number from 0 to 65535, a line's among them, kept in
/// blocks of 256 numbers that are made when a number in them is first given
/// a value: a program's table takes room by the numbers it has, not by
/// every number up to the highest, and is found in two steps. A number
/// never given one has T{}: its block is the one block of T{} that every
/// table shares and none writes, so that a lookup asks nothing on the way.
template <typename T>
class LineNumberTable {
  public:
    LineNumberTable() { blocks_.fill(&no_block); }
    LineNumberTable(const LineNumberTable&) = delete;
    LineNumberTable& operator=(const LineNumberTable&) = delete;
    ~LineNumberTable() { clear(); }

    T of(std::uint16_t number) const {
        return (*blocks_[number / block_numbers])[number % block_numbers];
    }
    T& at(std::uint16_t number) {
        const Block*& block = blocks_[number / block_numbers];
        if (block == &no_block) block = new Block{};
        // Every block but no_block is made here, not const.
        return const_cast<Block&>(*block)[number % block_numbers];
    }
    void clear() {
        for (const Block*& block : blocks_) {
            if (block != &no_block) delete block;
            block = &no_block;
        }
    }

  private:
    static constexpr unsigned block_numbers = 256;
    using Block = std::array<T, block_numbers>;
    static constexpr Block no_block{};
    std::array<const Block*, 0x10000 / block_numbers> blocks_;
};

}  // namespace quillet
