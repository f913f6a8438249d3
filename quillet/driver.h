// The run, phase by phase: console, command line, names, model check,
// opening, the line loop, and the close with the end marker.
#pragma once

#include "quillet/run_state.h"

namespace quillet {

/// Converts every line of the open source into the open image, then writes
/// the end marker and puts the image in place. A line error puts the image
/// in place as far as it goes; a read or a write error leaves whatever had
/// the image's name as it was.
ExitStatus convert_source(RunState& st);

/// The run once the names are derived: the model checked, the files opened
/// and the source converted into the image, which is then closed. A caller
/// without a command line (the web page) sets the names and starts here.
ExitStatus convert_named_files(RunState& st);

/// One whole run, for main to end the process with.
ExitStatus run(RunState& st);

}  // namespace quillet
