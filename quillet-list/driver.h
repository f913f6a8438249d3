// The run, phase by phase: the command line, opening the image, then each
// record checked and listed (or dumped) as soon as it is read, so that on a
// fault every good record before it has been written.
#pragma once

#include "quillet-list/list_state.h"

namespace quillet::list {

/// Lists or dumps the open image to st.out.
ExitStatus list_image(ListState& st);

/// One whole run, for main to end the process with.
ExitStatus run(ListState& st);

}  // namespace quillet::list
