// The command line: GNU style options in any order, "--" before a source
// that begins with "-", and one source; "-" names standard input.
#pragma once

#include <string_view>

#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// Reads the value of --start, --step, --from or --to: digits only, from 1
/// to max_line_number. False, and `number` untouched, for any other text.
bool read_number(std::string_view text, unsigned* number);

/// Sets the mode, the numbers and the names from the arguments. On a wrong
/// command line it writes what is wrong and the usage lines, and returns
/// trouble.
ExitStatus read_arguments(RenumState& st);

}  // namespace quillet::renum
