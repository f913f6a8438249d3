// Fast answers from the keyword table for the lister: the keyword of a code,
// and the longest keyword a piece of text begins with. Both are built from
// quillet::keyword_table on first use; nothing here repeats a keyword.
#pragma once

#include <string_view>

#include "tools/keywords.h"

namespace quillet::list {

/// The table entry with this code, or null when the table holds none.
const Keyword* keyword_of(TokenCode code);

/// The keyword of the two bytes (high byte first), or null.
const Keyword* keyword_of(unsigned char high, unsigned char low);

/// The longest keyword that `text` begins with, or null: the keyword the
/// tokenizer's longest-first search finds at the front of a word.
const Keyword* longest_keyword_prefix(std::string_view text);

}  // namespace quillet::list
