// The run, phase by phase: console, command line, names, model check,
// opening, the line loop, and the close with the end marker.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/text_reader.h"
#include "quillet/line_conversion/line_framing.h"
#include "quillet/run_state.h"

namespace quillet {

/// How the line loop came to an end.
enum class LoopEnd {
    input_over,   // every line converted; the image wants its end marker
    read_error,   // the source could not be read
    line_error,   // a line was refused; LoopResult::failed says why
    write_error,  // the sink could not store a record
};

struct LoopResult {
    LoopEnd end = LoopEnd::input_over;
    LineResult failed;  // line_error: the refused line; its views point into the LineState
};

/// Takes one record of the image; false when it could not be stored.
using RecordSink = std::function<bool(std::span<const std::uint8_t> record)>;

/// The line loop: reads the source line by line, converts each line and hands
/// every record to `sink`, until the input is over or a read, a line or a
/// write fails. Writes no message and touches nothing but its arguments.
LoopResult convert_lines(platform::TextReader& source, LineState& line, const RecordSink& sink);

/// Converts every line of the open source into the open image, then writes
/// the end marker and closes both.
ExitStatus convert_source(RunState& st);

/// The run once the names are derived: the model checked, the files opened
/// and the source converted into the image, which is then closed. A caller
/// without a command line (the web page) sets the names and starts here.
ExitStatus convert_named_files(RunState& st);

/// One whole run, for main to end the process with.
ExitStatus run(RunState& st);

}  // namespace quillet
