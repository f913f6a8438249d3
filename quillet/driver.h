// The run, phase by phase: console, command line, names, model check,
// opening, the line loop, and the close with the end marker.
#pragma once

#include "quillet/line_framing.h"
#include "quillet/run_state.h"

namespace quillet {

/// Converts every line of the open source into the open image, then writes
/// the end marker and closes both. Returns the exit status.
int convert_source(RunState& st);

/// One whole run; returns the exit status for main.
int run(RunState& st);

}  // namespace quillet
