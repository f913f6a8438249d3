/*
 * Reads a source line by line, converts each line and hands every result but an error to a sink,
 * until the source ends, a read or a line fails, or the sink returns false. One LineState serves
 * all lines, its line_buffer2 taking the text read.
 */
#include "quillet/line_conversion/source_lines.h"

#include <utility>

namespace quillet {

namespace {

LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items) {
    LineRead how = read.goes_on ? LineRead::goes_on : LineRead::whole;
    if (items == nullptr) return convert_line(line, read.text, how);
    return convert_line_marked(line, read.text, how, *items);
}

}  // namespace

LineSink records_to(RecordSink sink) {
    return [sink = std::move(sink)](const SourceLine&, const LineResult& result) {
        // A result without a record counts as accepted, so it does not stop the loop.
        return result.outcome != LineOutcome::record || sink(result.record);
    };
}

LoopResult convert_lines(LineSource& source, LineState& line, const LineSink& sink,
                         StatementItems* items) {
    LoopResult loop;
    std::uint64_t text_line = 1;
    for (;;) {
        SourceLine read;
        SourceRead status = source.next_line(line.line_buffer2.data(), max_line_chars, read);
        if (status == SourceRead::error) {
            loop.end = LoopEnd::read_error;
            return loop;
        }
        if (status == SourceRead::end) return loop;
        read.text_line = text_line;
        // Text without a line feed at its end leaves the count alone: the next read gets the same
        // number.
        if (read.text.back() == '\n') ++text_line;
        LineResult result = convert_read(line, read, items);
        if (result.is_error()) {
            loop.end = LoopEnd::line_error;
            loop.failed = result;
            loop.at = read;
            return loop;
        }
        if (!sink(read, result)) {
            loop.end = LoopEnd::stopped;
            loop.at = read;
            return loop;
        }
    }
}

}  // namespace quillet
