// What the converter does with a byte of a source line, as far as the lister
// must know it to write text that converts back.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "line_conversion/source_text.h"
#include "line_conversion/tokenizer.h"

namespace quillet::listing {

inline bool is_high(std::uint8_t c) {
    return c >= 0x80;
}
inline bool is_lower(std::uint8_t c) {
    return is_ascii_lower(static_cast<char>(c));
}
inline bool is_stop(std::uint8_t c) {
    return is_stop_char(static_cast<char>(c));
}

/// A character the tokenizer takes into a word and copies unchanged, unless
/// it is part of a keyword: no stop character and nothing that upper-casing
/// would change.
inline bool is_ascii_word_char(std::uint8_t c) {
    return !is_high(c) && !is_stop(c) && !is_lower(c) && !no_line_holds(c);
}

/// True when every byte could stand in a source line. Asked of every body
/// listed, so each byte no line holds is looked for by memchr, which looks at
/// many bytes a step.
inline bool fits_a_source_line(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    for (char c : bytes_no_line_holds) {
        if (std::memchr(bytes.data(), c, bytes.size()) != nullptr) return false;
    }
    return true;
}

}  // namespace quillet::listing
