#include "tools/keywords.h"

#include <cstring>

namespace quillet {

TokenCode tokensuche(std::string_view word) {
    for (const Keyword& k : keyword_table) {
        if (k.name == word) return k.code;
    }
    return 0;
}

TokenCode istoken(std::string_view word) {
    if (word.size() > longest_probe_word) return 0;
    // A word with a zero byte in it would end the probe early; such a word
    // is no keyword.
    if (word.find('\0') != std::string_view::npos) return 0;
    // The probe " WORD " only matches a whole entry of the list.
    char probe[longest_probe_word + 3] = {};
    probe[0] = ' ';
    word.copy(probe + 1, word.size());
    probe[word.size() + 1] = ' ';
    // Searched in a private copy, so the constant list is never handed out writable.
    char list[keyword_list.size() + 1];
    keyword_list.copy(list, keyword_list.size());
    list[keyword_list.size()] = '\0';
    if (std::strstr(list, probe) == nullptr) return 0;
    return tokensuche(word);
}

KeywordMatch longest_in_group(std::uint8_t group, const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    KeywordMatch best;
    for (const keyword_index::Candidate& c : keyword_index::keyword_groups.group[group]) {
        if ((word & c.mask) == c.text) best = {c.code, c.length};
    }
    return best;
}

KeywordMatch front_keyword(const char* text) {
    std::uint8_t group = keyword_group(text[0], text[1]);
    return group == 0 ? KeywordMatch{} : longest_in_group(group, text);
}

KeywordMatch front_keyword(std::string_view text) {
    char front[front_keyword_reads] = {};
    text.copy(front, longest_keyword);
    return front_keyword(front);
}

void clr_string(char* buffer, std::int16_t n) {
    for (std::int16_t k = n - 1; k >= 0; --k) buffer[k] = 0;
}

}  // namespace quillet
