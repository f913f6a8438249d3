#include "line_conversion/source_lines.h"

#include <array>

namespace quillet {

LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items) {
    LineRead how = read.goes_on ? LineRead::goes_on : LineRead::whole;
    if (items == nullptr) return convert_line(line, read.text, how);
    return convert_line_marked(line, read.text, how, *items);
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
