/*
 * Finds the longest keyword at the front of a text: its first two characters choose a group, whose
 * candidates are then compared under masks with one loaded word.
 */
#include "tools/keywords.h"

#include <cstring>

namespace quillet {

KeywordMatch longest_in_group(std::uint8_t group, const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    KeywordMatch best;
    for (const keyword_index::Candidate& c : keyword_index::keyword_groups.group[group]) {
        // No early exit: on PEEK#, PEEK matches first and PEEK# then replaces it.
        if ((word & c.mask) == c.text) best = {c.code, c.length};
    }
    return best;
}

KeywordMatch front_keyword(const char* text) {
    std::uint8_t group = keyword_group(text[0], text[1]);
    return group == 0 ? KeywordMatch{} : longest_in_group(group, text);
}

KeywordMatch front_keyword(std::string_view text) {
    // Zeros after a short text keep the full-word read inside the array and extend no keyword.
    char front[front_keyword_reads] = {};
    text.copy(front, longest_keyword);
    return front_keyword(front);
}

void clr_string(char* buffer, std::int16_t n) {
    for (std::int16_t k = n - 1; k >= 0; --k) buffer[k] = 0;
}

}  // namespace quillet
