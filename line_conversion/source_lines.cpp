#include "line_conversion/source_lines.h"

#include <array>

#include "line_conversion/source_text.h"

namespace quillet {

// A read's only line feed is its last character, and its reader has said
// whether it holds a zero byte: the line need not be searched again.
LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items) {
    LineRead how = read.goes_on ? LineRead::goes_on : LineRead::whole;
    bool feed = !read.text.empty() && read.text.back() == line_feed;
    LineBounds bounds{read.text.size() - feed, read.holds_zero};
    if (items == nullptr) return convert_line(line, read.text, how, bounds);
    return convert_line_marked(line, read.text, how, bounds, *items);
}

LongLineEnd read_long_line(LineSource& source, SourceLine& read, std::uint64_t& text_line) {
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
        if (piece.text.back() == '\n') ++text_line;
    }
    if (!long_line.skipped()) return LongLineEnd::refused;
    return long_line.numbered_zero() ? LongLineEnd::numbered_zero : LongLineEnd::skipped;
}

}  // namespace quillet
