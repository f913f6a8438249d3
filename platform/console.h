// The terminal at the start of a run: the standard streams held open, and
// the user's screen cleared.
#pragma once

namespace quillet::platform {

/// Blanks the terminal and homes the cursor; does nothing when neither
/// standard output nor standard error is a terminal, so that no control
/// sequence ever ends up in a file or a pipe.
void clear_console();

/// Opens the null device on each of standard input, output and error that
/// the caller left closed. Otherwise the first file the run opens takes the
/// place of a closed one, and messages meant for standard error would end up
/// inside the image.
void hold_standard_streams();

}  // namespace quillet::platform
