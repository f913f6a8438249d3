// The terminal at the start of a run: the standard streams held open, and
// the user's screen cleared.
#pragma once

namespace quillet::platform {

/// Blanks the terminal and homes the cursor; does nothing when neither
/// standard output nor standard error is a terminal, so that no control
/// sequence ever ends up in a file or a pipe.
void clear_console();

/// Makes the streams safe to use before anything else happens: each of
/// standard input, output and error that the caller left closed gets the null
/// device, or the first file the run opens would take its place and messages
/// meant for standard error would end up inside the image; and a write to a
/// pipe that nobody reads any more fails like any failed write, instead of
/// ending the process on the spot.
void prepare_standard_streams();

}  // namespace quillet::platform
