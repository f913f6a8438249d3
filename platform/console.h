// The terminal at the start of a run: the standard streams held open, and
// the user's screen cleared.
#pragma once

namespace quillet::platform {

/// Blanks the screen and homes the cursor; does nothing when neither
/// standard output nor standard error is a terminal (a console on Windows),
/// so that no control sequence ever ends up in a file or a pipe.
void clear_console();

/// Makes standard output and standard error pass every byte unchanged, so
/// that each message ends in a bare line feed whatever the system.
void use_binary_standard_streams();

/// Makes standard input pass every byte unchanged: no line-end translation
/// and no end-of-text character.
void use_binary_standard_input();

/// Makes the streams safe to use before anything else happens: each of
/// standard input, output and error that the caller left closed gets the null
/// device, or the first file the run opens would take its place and messages
/// meant for standard error would end up inside the image; and a write to a
/// pipe that nobody reads any more fails like any failed write, instead of
/// ending the process on the spot.
void prepare_standard_streams();

}  // namespace quillet::platform
