// The run, phase by phase: the command line, the source read whole, its
// renumbering, then the program written, or for --check the findings
// reported.
#pragma once

#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// One whole run, for main to end the process with.
ExitStatus run(RenumState& st);

}  // namespace quillet::renum
