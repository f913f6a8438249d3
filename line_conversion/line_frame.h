// The framing of a line around a statement tokenizer, in its two halves:
// the line number taken off and checked and the record opened, then the
// record closed once the tokenizer has filled it. The converter frames its
// own tokenizer with it; the tests frame a reference tokenizer the same way,
// so that both are held to the very same framing.
#pragma once

#include <string_view>

#include "line_conversion/line_framing.h"

namespace quillet {

/// Loads the line, takes its number off and checks it, and opens its
/// record. False when the line ends here: skipped, or refused with
/// `result` saying why.
bool begin_line(LineState& st, std::string_view text, LineRead read, LineBounds bounds,
                LineResult& result);

/// Closes the record the tokenizer filled (false when its body did not
/// fit), and says in `result` what came of the line.
void finish_line(LineState& st, bool tokenized, LineResult& result);

/// A line converted with `tokenize`, which fills out_line with the body of
/// the statement from the cursor up to text_end, from i_out_line on, and
/// returns false when the body does not fit.
template <typename Tokenize>
LineResult frame_line(LineState& st, std::string_view text, LineRead read, LineBounds bounds,
                      Tokenize tokenize) {
    LineResult result;
    if (begin_line(st, text, read, bounds, result)) finish_line(st, tokenize(st), result);
    return result;
}

template <typename Tokenize>
LineResult frame_line(LineState& st, std::string_view text, LineRead read, Tokenize tokenize) {
    return frame_line(st, text, read, bounds_of(text), tokenize);
}

}  // namespace quillet
