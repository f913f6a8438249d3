// The statement tokenizer written the slow, plain way, step by step: passes
// over the words, each word split by asking istoken about ever shorter front
// pieces of it, the pieces held in the word buffers befehl and merke. It is
// kept with the tests only, as the reference that the converter's one-scan
// tokenizer must agree with on every line: the same record bytes and the
// same outcome.
#pragma once

#include <string_view>

#include "line_conversion/line_framing.h"

namespace quillet::reference {

/// Tokenizes the statement text from the cursor to the line end into
/// out_line, as tokenize_statement does; false when the body does not fit.
bool tokenize_by_probes(LineState& st);

/// convert_line, with the statement tokenized by probes.
LineResult convert_line_by_probes(LineState& st, std::string_view text);

}  // namespace quillet::reference
