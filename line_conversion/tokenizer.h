// The statement tokenizer: turns the statement text of a line (everything
// after its number) into the body of the line's record. Keywords become their
// token codes wherever they stand, longest first; blanks outside strings and
// remarks are dropped; strings and remarks keep the case of the source.
#pragma once

#include <cstdint>
#include <string_view>

#include "line_conversion/line_state.h"
#include "line_conversion/statement_items.h"
#include "tools/keywords.h"

namespace quillet {

/// The characters that end a word, in the order the word scan tests them:
/// equals sign, colon, line feed, double quote, zero byte, blank.
bool is_stop_char(char c);

/// The keyword the tokenizer takes at a place of a word, given the rest of
/// the word from there (upper case, no stop character; the word ends where
/// the view does): the longest keyword that the rest begins with. Code 0
/// when it begins with none, and the tokenizer takes one character instead.
/// A word is cut from its start by taking, place after place, what this says.
KeywordMatch keyword_at(std::string_view rest_of_word);

/// Appends one byte of the body to out_line. When the body is full the byte is
/// dropped and record_full is set instead; false then.
bool put_body_byte(LineState& st, std::uint8_t byte);

/// Tokenizes the text from the cursor up to the line end (text_end) into
/// out_line from i_out_line on. Leaves string_auf set when the line ended
/// inside a string. False when the body would not fit the record.
bool tokenize_statement(LineState& st);

/// tokenize_statement, the same scan, writing down in `items` where each
/// keyword, string and remark it finds stands in the line.
bool tokenize_statement_marked(LineState& st, StatementItems& items);

}  // namespace quillet
