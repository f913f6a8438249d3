// The lookups on the keyword table that the programs use: the longest
// keyword at the front of a text, the keyword of a code, and the buffer
// helper clr_string. All are derived from the one table in keyword_table.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/keyword_index.h"
#include "tools/keyword_table.h"

namespace quillet {

struct KeywordMatch {
    TokenCode code = 0;      // 0: no keyword stands at the front
    std::size_t length = 0;  // the keyword's characters
};

/// How many bytes front_keyword reads from the front of its text, whatever
/// the text holds: a buffer it is called on has this many after any place.
inline constexpr std::size_t front_keyword_reads = keyword_index::word_bytes;

/// The longest keyword at the front of `text`: the hit that asking about
/// ever shorter front pieces, down to two characters, would give. It
/// reads front_keyword_reads bytes; a zero byte or any other character that
/// no keyword holds ends a keyword.
KeywordMatch front_keyword(const char* text);

/// The same for a text of any length, zero bytes and all.
KeywordMatch front_keyword(std::string_view text);

/// front_keyword in two steps, for a scan that mostly needs only the first:
/// the number of the group of keywords that begin with the two characters
/// `first` and `second`, 0 when none does, and never keyword_index::no_group.
/// The index is chosen by arithmetic, not by a branch: whether a character
/// is a letter is as good as random from one place of a line to the next.
constexpr std::uint8_t keyword_group(char first, char second) {
    unsigned a = static_cast<unsigned char>(first) - 'A';
    unsigned b = static_cast<unsigned char>(second) - 'A';
    unsigned letters = (a | b) < keyword_index::letter_rows;
    return keyword_index::keyword_groups
        .of_pair[(a * keyword_index::letter_rows + b) & (0u - letters)];
}

/// The longest keyword of that group (not 0) at the front of `text`, if
/// any; it reads front_keyword_reads bytes.
KeywordMatch longest_in_group(std::uint8_t group, const char* text);

/// The table entry of a code, or null when the table holds no such code.
constexpr const Keyword* keyword_of(TokenCode code) {
    unsigned high = code >> 8;
    if (high < keyword_index::lowest_high_byte || high > keyword_index::highest_high_byte)
        return nullptr;
    std::uint8_t place = keyword_index::code_index[keyword_index::code_slot(code)];
    return place == 0 ? nullptr : &keyword_table[place - 1];
}

/// The keyword of two bytes of a body, high byte first, or null.
constexpr const Keyword* keyword_of(std::uint8_t high, std::uint8_t low) {
    return keyword_of(static_cast<TokenCode>(high << 8 | low));
}

/// The code of the keyword named `name`, or 0 when the table holds no such
/// name; at compile time, for a program that names a keyword it acts on.
constexpr TokenCode keyword_code(std::string_view name) {
    for (const Keyword& k : keyword_table) {
        if (k.name == name) return k.code;
    }
    return 0;
}

/// The keyword of a code, or an empty view when the table holds no such code.
constexpr std::string_view keyword_name(TokenCode code) {
    const Keyword* k = keyword_of(code);
    return k == nullptr ? std::string_view{} : k->name;
}

/// REM's name, which the lister writes before a remark. Found by a walk
/// over the table: a comparison of entries' addresses is no constant
/// expression to every compiler under every sanitizer.
inline constexpr std::string_view rem_name = [] {
    for (const Keyword& k : keyword_table) {
        if (k.code == rem_code) return k.name;
    }
    return std::string_view{};
}();
static_assert(!rem_name.empty(), "REM is in the table");

/// Zeroes the first n bytes of a buffer, last byte first; n <= 0 does nothing.
void clr_string(char* buffer, std::int16_t n);

}  // namespace quillet
