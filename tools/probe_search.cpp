#include "tools/probe_search.h"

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

}  // namespace quillet
