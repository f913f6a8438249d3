// The vocabulary of PC-1500 BASIC: every keyword with its two-byte token code,
// the blank-separated probe list, and the two lookups built on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet {

using TokenCode = std::uint16_t;  // 0 means "no keyword"

struct Keyword {
    std::string_view name;
    TokenCode code;
};

inline constexpr TokenCode rem_code = 0xF1AB;
inline constexpr std::size_t keyword_count = 122;
inline constexpr std::size_t longest_keyword = 8;
// istoken refuses longer words before it searches: no probe of more than
// 13 characters plus two blanks and the terminator has to fit its buffer.
inline constexpr std::size_t longest_probe_word = 13;

/// The keyword table, in its documented order (alphabetical, but CONT before COLOR).
extern const std::array<Keyword, keyword_count> keyword_table;

/// " ABS ACS ... ZONE ": a blank, then every name followed by one blank.
extern const std::string_view keyword_list;

/// The code of the table entry equal to `word`, compared exactly, or 0.
TokenCode tokensuche(std::string_view word);

/// The same answer as tokensuche, but asked of keyword_list first so that a
/// word that is no keyword costs one substring search and no table walk.
TokenCode istoken(std::string_view word);

struct KeywordMatch {
    TokenCode code = 0;      // 0: no keyword stands at the front
    std::size_t length = 0;  // the keyword's characters
};

/// How many bytes front_keyword reads from the front of its text, whatever
/// the text holds: a buffer it is called on has this many after any place.
inline constexpr std::size_t front_keyword_reads = 8;
static_assert(front_keyword_reads >= longest_keyword);

/// The longest keyword at the front of `text`: the hit that asking istoken
/// about ever shorter front pieces, down to two characters, would give. It
/// reads front_keyword_reads bytes; a zero byte or any other character that
/// no keyword holds ends a keyword.
KeywordMatch front_keyword(const char* text);

/// front_keyword in two steps, for a scan that mostly needs only the first:
/// the number of the group of keywords that begin with the two characters at
/// the front of `text`, 0 when none does, and never 0xFF; it reads those two
/// bytes only.
std::uint8_t keyword_group(const char* text);
/// The longest keyword of that group (not 0) at the front of `text`, if any.
KeywordMatch longest_in_group(std::uint8_t group, const char* text);

/// The same for a text of any length, zero bytes and all.
KeywordMatch front_keyword(std::string_view text);

/// Zeroes the first n bytes of a buffer, last byte first; n <= 0 does nothing.
void clr_string(char* buffer, std::int16_t n);

/// The keyword of a code, or an empty view when the table holds no such code.
std::string_view keyword_name(TokenCode code);

}  // namespace quillet
