// The run, phase by phase: the command line, the source read whole, the
// survey, the new numbers and their checks, then the program written, or
// for --check the findings reported.
#pragma once

#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// One whole run, for main to end the process with.
ExitStatus run(RenumState& st);

/// What a run does between reading its source and writing: the survey of
/// st.source, the new numbers after st's options, and, but for --check,
/// the checks that the renumbered program still converts; st.marks is left
/// at its first mark. Refused with st.refusal saying why. A program that
/// holds a text in memory renumbers it with this, and NewNumbers then says
/// what changes.
ExitStatus renumber(RenumState& st);

}  // namespace quillet::renum
