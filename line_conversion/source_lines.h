// A source as lines: each read of it as the converter takes it, with where
// it stood in the file, and the one loop that converts them in turn. Every
// program that reads a source reads it through this loop, so that all of
// them see the same lines in the same places.
#pragma once

#include <array>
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
/// still the first read. The rest goes into a buffer of its own, so the
/// first read stays where it is.
template <typename Source>
LongLineEnd read_long_line(Source& source, SourceLine& read, bool& ends_text_line) {
    LongLine long_line;
    long_line.take(read.text);
    std::array<char, max_line_chars + 1> rest;
    SourceLine piece = read;
    while (piece.goes_on && !long_line.numbered()) {
        SourceRead status = source.next_line(rest.data(), max_line_chars, piece);
        if (status == SourceRead::error) return LongLineEnd::read_error;
        if (status == SourceRead::end) break;
        if (!long_line.skipped()) long_line.take(piece.text);
        read.bytes = piece.offset + piece.bytes - read.offset;
        ends_text_line = piece.text.back() == '\n';
    }
    if (!long_line.skipped()) return LongLineEnd::refused;
    return long_line.numbered_zero() ? LongLineEnd::numbered_zero : LongLineEnd::skipped;
}

/// The line loop: reads the source line by line (into line.line_buffer2
/// where a read is copied), converts each line and hands each one that converted (a record, or a
/// line skipped) to `sink(const SourceLine&, const LineResult&)`, until the
/// input is over, a read or a line fails, or the sink returns false. A line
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
        bool ends_text_line = read.text.back() == '\n';
        LineResult result;
        bool unnumbered = false;
        FirstSight sight = read.goes_on ? FirstSight::numbered : first_sight(read.text);
        if (sight != FirstSight::numbered) {
            result.previous = line.max_zeilennr;
            unnumbered = sight == FirstSight::unnumbered;
        } else {
            result = convert_read(line, read, items);
            if (result.outcome == LineOutcome::line_too_long && read.goes_on) {
                LongLineEnd end = read_long_line(source, read, ends_text_line);
                if (end == LongLineEnd::read_error) {
                    loop.end = LoopEnd::read_error;
                    return loop;
                }
                if (end != LongLineEnd::refused) result.outcome = LineOutcome::skipped;
                unnumbered = end == LongLineEnd::skipped;
            } else {
                unnumbered = skipped_unnumbered(line, result);
            }
        }
        if (ends_text_line) ++text_line;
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
        if (result.outcome == LineOutcome::record) ++loop.records;
        if (unnumbered) ++loop.unnumbered;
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
