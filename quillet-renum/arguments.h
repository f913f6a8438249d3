// The command line: GNU style options in any order, "--" before a source
// that begins with "-", and one source; "-" names standard input.
#pragma once

#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// Sets the mode, the numbers (each read as a typed line number) and the
/// names from the arguments. On a wrong command line it writes what is
/// wrong and the usage lines, and returns trouble.
ExitStatus read_arguments(RenumState& st);

}  // namespace quillet::renum
