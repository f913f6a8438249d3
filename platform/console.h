// Clearing the user's screen at the start of a run.
#pragma once

namespace quillet::platform {

/// Blanks the terminal and homes the cursor; does nothing when neither
/// standard output nor standard error is a terminal, so that no control
/// sequence ever ends up in a file or a pipe.
void clear_console();

}  // namespace quillet::platform
