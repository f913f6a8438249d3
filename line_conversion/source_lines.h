// A source as lines: each read of it as the converter takes it, with where
// it stood in the file, and the one loop that converts them in turn. Every
// program that reads a source reads it through this loop, so that all of
// them see the same lines in the same places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "line_conversion/line_framing.h"
#include "line_conversion/statement_items.h"

namespace quillet {

/// One read of a source: at most max_line_chars characters, up to and with
/// its line feed when it has one; it holds no other line feed.
struct SourceLine {
    std::string_view text;        // as the converter sees it: CR LF and a lone CR are one line feed
    std::uint64_t offset = 0;     // of its first byte in the file
    std::uint64_t bytes = 0;      // the bytes it took in the file, its line end included
    bool goes_on = false;         // the read stopped at its limit and the line goes on
    bool holds_zero = false;      // a zero byte stands in the text
    std::uint64_t text_line = 1;  // the line of the text file it begins, from 1
};

enum class SourceRead { line, end, error };

/// Where the lines of a source come from: a reader of a file, a stream or
/// bytes in memory.
class LineSource {
  public:
    /// Takes the next read and says in `line` what it read and where (all
    /// but text_line). The text is in `buffer`, which has room for
    /// `max_chars` characters and a zero byte after them, or in storage of
    /// the source's own, unchanged until the next read; a read that goes on
    /// is always in `buffer`. `line` when at least one character was read.
    virtual SourceRead next_line(char* buffer, std::size_t max_chars, SourceLine& line) = 0;

  protected:
    ~LineSource() = default;
};

/// How the line loop came to an end.
enum class LoopEnd {
    input_over,  // every line converted
    read_error,  // the source could not be read
    line_error,  // a line was refused; LoopResult::failed says why
    stopped,     // the sink asked to stop: it could not store a record, say
};

struct LoopResult {
    LoopEnd end = LoopEnd::input_over;
    LineResult failed;          // line_error: the refused line; its views point into the LineState
    SourceLine at;              // line_error and stopped: the line it ended at
    std::uint64_t records = 0;  // lines whose record the sink took
    std::uint64_t unnumbered = 0;  // lines left out for want of a line number
};

/// Converts one read as the loop does; with `items`, where each keyword,
/// string and remark of the line stands is written there too.
LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items);

/// What a line longer than one read came to: skipped, refused, or a read
/// error on the way.
enum class LongLineEnd { skipped, numbered_zero, refused, read_error };

/// Reads on through a line whose first read, `read`, is all of it that
/// fitted, as far as tells what comes of it (LongLine), and to its end when
/// it is skipped; `read` then takes in all of the line's bytes, its text
/// still the first read, and `text_line` counts the line feed it ends in.
/// The rest goes into a buffer of its own, so that the first read stays
/// where it is. Such lines are rare: they are read on through the
/// LineSource, outside the loop that reads every line, and cost that loop
/// nothing.
LongLineEnd read_long_line(LineSource& source, SourceLine& read, std::uint64_t& text_line);

/// The line loop: reads the source line by line (into line.line_buffer2
/// where a read is copied), converts each line and hands each one that
/// converted (a record, or a line skipped) to
/// `sink(const SourceLine&, const LineResult&)`, until the input is over, a
/// read or a line fails, or the sink returns false. A line
/// that its first characters tell to be skipped (first_sight) is not
/// converted, and leaves `line` as the line before it left it. A line
/// skipped at a length of more than one read comes as its first read, which
/// goes on, with `bytes` all of the line's. The source is a LineSource; a
/// template, so that the reading of each line is compiled into the loop
/// that takes it.
template <typename Source, typename Sink>
LoopResult convert_lines(Source& source, LineState& line, Sink&& sink,
                         StatementItems* items = nullptr) {
    LoopResult loop;
    auto ended = [&loop](LoopEnd end, const SourceLine& at) {
        loop.end = end;
        loop.at = at;
        return loop;
    };
    std::uint64_t text_line = 1;
    for (;;) {
        SourceLine read;
        SourceRead status = source.next_line(line.line_buffer2.data(), max_line_chars, read);
        if (status == SourceRead::error) return ended(LoopEnd::read_error, {});
        if (status == SourceRead::end) return loop;
        read.text_line = text_line;
        if (read.text.back() == '\n') ++text_line;
        FirstSight sight = read.goes_on ? FirstSight::numbered : first_sight(read.text);
        if (sight != FirstSight::numbered) {
            LineResult skipped;
            skipped.previous = line.max_zeilennr;
            if (!sink(read, skipped)) return ended(LoopEnd::stopped, read);
            if (sight == FirstSight::unnumbered) ++loop.unnumbered;
            continue;
        }
        LineResult result = convert_read(line, read, items);
        // A line refused for going on past one read may be one to skip at
        // any length.
        if (result.is_error()) {
            LongLineEnd long_end = LongLineEnd::refused;
            if (result.outcome == LineOutcome::line_too_long && read.goes_on)
                long_end = read_long_line(source, read, text_line);
            if (long_end == LongLineEnd::read_error) return ended(LoopEnd::read_error, {});
            if (long_end == LongLineEnd::refused) {
                loop.failed = result;
                return ended(LoopEnd::line_error, read);
            }
            result.outcome = LineOutcome::skipped;
            if (!sink(read, result)) return ended(LoopEnd::stopped, read);
            if (long_end == LongLineEnd::skipped) ++loop.unnumbered;
            continue;
        }
        if (!sink(read, result)) return ended(LoopEnd::stopped, read);
        if (result.outcome == LineOutcome::record) ++loop.records;
        if (skipped_unnumbered(line, result)) ++loop.unnumbered;
    }
}

/// A sink for convert_lines that hands the records alone to
/// `take(std::span<const std::uint8_t>)`, which returns false to stop.
template <typename Take>
auto records_to(Take take) {
    return [take = std::move(take)](const SourceLine&, const LineResult& result) mutable {
        return result.outcome != LineOutcome::record || take(result.record);
    };
}

}  // namespace quillet
