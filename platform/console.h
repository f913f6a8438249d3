// The terminal at the start of a run: the standard streams held open, and
// the user's screen cleared.
#pragma once

#include <cstdio>

namespace quillet::platform {

/// What standard output is to a program.
enum class StandardOutput {
    unused,   // its output goes to files: quillet, whose image is never standard output
    carries,  // its output may go there, as a filter's does: quillet-list, quillet-renum
};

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
/// meant for standard error would end up inside a file. A standard input left
/// closed stays unusable, so that reading it fails as on a closed stream
/// instead of giving an empty input. A write that would
/// make a file larger than the user's size limit fails like any failed write,
/// instead of ending the process on the spot. For a program whose
/// output is `unused`, a write to a pipe that nobody reads any more fails
/// like any failed write, instead of ending the process on the spot. For one
/// that `carries` its output there, a standard output left closed stays
/// unusable, so that writing the output fails as on a closed stream, and a
/// reader that goes away ends the run quietly by SIGPIPE, as it ends any
/// filter, even when the caller had the signal ignored.
void prepare_standard_streams(StandardOutput output);

/// After a write to `stream` has failed: true when it failed because the
/// stream is a pipe that nobody reads any more. A program that carries its
/// output on standard output then ends quietly with its status for a failed
/// write, as where SIGPIPE would have ended it (on Windows, which has none,
/// or with the signal blocked).
bool reader_gone(std::FILE* stream);

}  // namespace quillet::platform
