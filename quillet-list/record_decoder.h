// Decoding a record body into what it holds, by the image's own rules: a
// double quote opens a string constant up to the next one or the body's end;
// after the code of REM the rest of the body is remark text; elsewhere two
// bytes are a keyword exactly when the table holds their code, and every other
// byte is a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/keywords.h"

namespace quillet::list {

enum class ItemKind {
    keyword,    // two bytes, a code of the table (REM among them)
    string,     // from its opening double quote to its closing one, or to the body's end
    remark,     // everything after REM
    character,  // one byte
};

struct Item {
    ItemKind kind;
    std::size_t offset;  // in the body
    std::size_t size;
    const Keyword* keyword = nullptr;  // for keywords

    /// For strings: the body ended before a closing double quote.
    bool is_open_string(std::span<const std::uint8_t> body) const;
};

/// The items of a body, in order; they cover every byte exactly once.
std::vector<Item> decode_body(std::span<const std::uint8_t> body);

}  // namespace quillet::list
