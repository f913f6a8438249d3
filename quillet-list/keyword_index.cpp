/*
 * Answers two questions from one index of pointers into keyword_table: which keyword has a given
 * code, by direct array access, and which is the longest keyword at the front of a text, by trying
 * those with the same first character. The index is not changed once it is built.
 */
#include "quillet-list/keyword_index.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillet::list {

namespace {

// Every code's high byte lies in this range, so a small array indexes them all.
constexpr unsigned lowest_high_byte = 0xE6;
constexpr unsigned highest_high_byte = 0xF1;
constexpr std::size_t code_slots = (highest_high_byte - lowest_high_byte + 1) * 256;

struct Index {
    std::array<const Keyword*, code_slots> by_code{};
    // Keywords by their first character, longest first.
    std::array<std::vector<const Keyword*>, 128> by_first{};

    Index() {
        for (const Keyword& k : keyword_table) {
            // A code 0xE705 would go to slot (0xE7 - 0xE6) * 256 + 5 = 261. The slot is not
            // checked here, so the two bounds must cover each code in the table.
            by_code[((k.code >> 8) - lowest_high_byte) * 256 + (k.code & 0xFF)] = &k;
            by_first[static_cast<unsigned char>(k.name.front())].push_back(&k);
        }
        for (auto& list : by_first) {
            std::stable_sort(list.begin(), list.end(), [](const Keyword* a, const Keyword* b) {
                return a->name.size() > b->name.size();
            });
        }
    }
};

const Index& index() {
    static const Index built;
    return built;
}

}  // namespace

const Keyword* keyword_of(TokenCode code) {
    unsigned high = code >> 8;
    // Tested before the subtraction below, which would wrap around for a lower byte.
    if (high < lowest_high_byte || high > highest_high_byte) return nullptr;
    return index().by_code[(high - lowest_high_byte) * 256 + (code & 0xFF)];
}

const Keyword* keyword_of(unsigned char high, unsigned char low) {
    return keyword_of(static_cast<TokenCode>(high << 8 | low));
}

const Keyword* longest_keyword_prefix(std::string_view text) {
    if (text.empty()) return nullptr;
    unsigned char first = static_cast<unsigned char>(text.front());
    if (first >= 128) return nullptr;
    // The list runs from longest to shortest, so the first match is the longest.
    for (const Keyword* k : index().by_first[first]) {
        if (text.starts_with(k->name)) return k;
    }
    return nullptr;
}

}  // namespace quillet::list
