// The lookup structures derived from the keyword table at compile time: the
// keywords grouped by their first two letters, for the longest keyword at
// the front of a text, and the table entries by code. Nothing here is built
// at run time, so no order of start-up can find them empty.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/keyword_table.h"

namespace quillet::keyword_index {

// Every keyword begins with two letters A to Z, so a row of 32 indexes all
// pairs; anything that is not two such letters goes to index 0, the pair
// "AA", which begins no keyword. Every keyword also fits one 64-bit word,
// so a candidate is compared with the text in one step.
inline constexpr unsigned letter_rows = 32;
inline constexpr std::size_t word_bytes = sizeof(std::uint64_t);
static_assert(longest_keyword <= word_bytes, "a keyword is compared as one 64-bit word");

constexpr bool no_keyword_begins_with_aa() {
    for (const Keyword& k : keyword_table) {
        if (k.name.substr(0, 2) == "AA") return false;
    }
    return true;
}
static_assert(no_keyword_begins_with_aa(), "pair index 0 stands for no keyword");

constexpr std::size_t pair_index(char first, char second) {
    return static_cast<std::size_t>(first - 'A') * letter_rows +
           static_cast<std::size_t>(second - 'A');
}

// The first n bytes of a text as they lie in memory, read as one word: the
// value a load of the text gives once the other bytes are masked off.
constexpr std::uint64_t word_of(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::size_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
    }
    return word;
}

constexpr std::uint64_t mask_of(std::size_t length) {
    return word_of(std::string_view("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", length));
}

struct Candidate {
    std::uint64_t text = 1;  // an unused slot: no masked word equals 1
    std::uint64_t mask = 0;
    TokenCode code = 0;
    std::uint8_t length = 0;
};

constexpr std::size_t count_pairs() {
    std::array<bool, letter_rows * letter_rows> seen{};
    std::size_t count = 0;
    for (const Keyword& k : keyword_table) {
        std::size_t p = pair_index(k.name[0], k.name[1]);
        if (!seen[p]) ++count;
        seen[p] = true;
    }
    return count;
}

constexpr std::size_t widest_group() {
    std::array<std::size_t, letter_rows * letter_rows> members{};
    std::size_t widest = 0;
    for (const Keyword& k : keyword_table)
        widest = std::max(widest, ++members[pair_index(k.name[0], k.name[1])]);
    return widest;
}

inline constexpr std::size_t group_count = count_pairs() + 1;  // group 0 is empty
inline constexpr std::size_t group_width = widest_group();
/// No group has this number; a scan may use it for a mark of its own.
inline constexpr std::uint8_t no_group = 0xFF;
static_assert(group_count <= no_group, "groups are numbered in 8 bits, and 0xFF is none of them");

using Group = std::array<Candidate, group_width>;

struct KeywordGroups {
    std::array<std::uint8_t, letter_rows * letter_rows> of_pair{};  // 0: no keyword begins so
    std::array<Group, group_count> group{};
};

// In a group the keywords stand shortest first, after the unused slots, so
// that of those that match, the last one is the longest.
constexpr KeywordGroups build_groups() {
    KeywordGroups groups;
    std::array<std::size_t, group_count> filled{};
    std::uint8_t groups_used = 1;
    for (const Keyword& k : keyword_table) {
        std::uint8_t& g = groups.of_pair[pair_index(k.name[0], k.name[1])];
        if (g == 0) g = groups_used++;
        Group& group = groups.group[g];
        group[filled[g]++] = {word_of(k.name), mask_of(k.name.size()), k.code,
                              static_cast<std::uint8_t>(k.name.size())};
        std::sort(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(filled[g]),
                  [](const Candidate& x, const Candidate& y) { return x.length < y.length; });
    }
    for (std::size_t g = 1; g < group_count; ++g) {
        std::rotate(groups.group[g].begin(),
                    groups.group[g].begin() + static_cast<std::ptrdiff_t>(filled[g]),
                    groups.group[g].end());
    }
    return groups;
}

inline constexpr KeywordGroups keyword_groups = build_groups();

// Every code's high byte lies from 0xE6 to 0xF1, so a small array indexes
// them all: for each code, 1 + its place in the table, or 0.
inline constexpr unsigned lowest_high_byte = 0xE6;
inline constexpr unsigned highest_high_byte = 0xF1;
inline constexpr std::size_t code_slots = (highest_high_byte - lowest_high_byte + 1) * 256;

constexpr std::size_t code_slot(TokenCode code) {
    return ((code >> 8) - lowest_high_byte) * 256 + (code & 0xFF);
}

constexpr std::array<std::uint8_t, code_slots> build_code_index() {
    std::array<std::uint8_t, code_slots> index{};
    for (std::size_t k = 0; k < keyword_table.size(); ++k)
        index[code_slot(keyword_table[k].code)] = static_cast<std::uint8_t>(k + 1);
    return index;
}
static_assert(keyword_count < 0xFF, "a table place fits the code index");

inline constexpr std::array<std::uint8_t, code_slots> code_index = build_code_index();

}  // namespace quillet::keyword_index
