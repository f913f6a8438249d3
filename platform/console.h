// The user's screen and the standard streams, set up at the start of a run.
#pragma once

namespace quillet::platform {

/// Blanks the screen and homes the cursor; does nothing when neither
/// standard output nor standard error is a terminal (a console on Windows),
/// so that no control sequence ever ends up in a file or a pipe.
void clear_console();

/// Makes standard output and standard error pass every byte unchanged, so
/// that each message ends in a bare line feed whatever the system.
void use_binary_standard_streams();

}  // namespace quillet::platform
