#include "line_conversion/line_framing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "line_conversion/line_frame.h"
#include "line_conversion/line_messages.h"
#include "line_conversion/line_numbers.h"
#include "line_conversion/source_text.h"
#include "line_conversion/tokenizer.h"
#include "tools/keywords.h"

namespace quillet {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Both copies of the line: line_buffer2 as written, line_buffer in upper case.
// The text may be either buffer itself. The upper-case copy is made a block
// at a time, the terminator included, so the compiler can convert many bytes
// a step; what lies past the terminator is never read for its value.
void load_line(LineState& st, std::string_view text, std::size_t text_end) {
    if (text.data() != st.line_buffer2.data())
        std::memmove(st.line_buffer2.data(), text.data(), text.size());
    st.line_buffer2[text.size()] = '\0';
    constexpr std::size_t block = 16;
    static_assert(line_buffer_size % block == 0, "the line buffers hold whole blocks");
    std::size_t upper = (text.size() + block) / block * block;
    for (std::size_t k = 0; k < upper; ++k) st.line_buffer[k] = ascii_upper(st.line_buffer2[k]);
    st.cursor = 0;
    st.text_end = text_end;
}

// Listings of the machine right-align their numbers, so blanks and tabs in
// front of the digits are no reason to drop a line.
bool is_indent(char c) {
    return c == ' ' || c == '\t';
}

void skip_indent(LineState& st) {
    while (is_indent(st.line_buffer[st.cursor])) ++st.cursor;
}

void take_line_number(LineState& st) {
    std::size_t start = st.cursor;
    while (is_digit(st.line_buffer[st.cursor])) ++st.cursor;
    st.line_nbr = std::string_view(st.line_buffer.data() + start, st.cursor - start);
}

// The value of the digits; anything of more than five significant digits is
// above every line number, whatever its size.
unsigned long number_value(std::string_view significant) {
    if (significant.size() > 5) return max_line_number + 1;
    unsigned long value = 0;
    for (char c : significant) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

void start_record(LineState& st, std::uint16_t number) {
    st.zeilennummer = number;
    st.max_zeilennr = number;
    clr_string(reinterpret_cast<char*>(st.out_line.data()),
               static_cast<std::int16_t>(st.out_line_used));
    st.out_line_used = 0;
    st.out_line[0] = static_cast<std::uint8_t>(number / 256);
    st.out_line[1] = static_cast<std::uint8_t>(number % 256);
    st.i_out_line = record_header_bytes;
    st.record_full = false;
    st.string_auf = 0;
}

// Adds the closing quote of a string left open, the terminator and the length
// byte. False when the quote does not fit.
bool close_record(LineState& st) {
    if (st.string_auf != 0) {
        st.string_auf = 0;
        if (!put_body_byte(st, '"')) return false;
    }
    st.out_line[st.i_out_line++] = record_terminator;
    st.out_line[2] = static_cast<std::uint8_t>(st.i_out_line - record_header_bytes);
    return true;
}

}  // namespace

bool begin_line(LineState& st, std::string_view text, LineRead read, LineBounds bounds,
                LineResult& result) {
    result = {};
    result.previous = st.max_zeilennr;
    if (text.size() > max_line_chars || (read == LineRead::goes_on && read_may_go_on(text))) {
        result.outcome = LineOutcome::line_too_long;
        return false;
    }
    load_line(st, text, bounds.text_end);
    skip_indent(st);
    take_line_number(st);
    std::string_view significant = without_leading_zeros(st.line_nbr);
    unsigned long value = number_value(significant);
    if (value == 0) return false;
    result.digits = significant;
    if (value <= st.max_zeilennr) {
        result.outcome = LineOutcome::not_rising;
        result.number = static_cast<unsigned>(value);
        return false;
    }
    if (value > max_line_number) {
        result.outcome = LineOutcome::above_range;
        return false;
    }
    result.number = static_cast<unsigned>(value);
    // A zero byte stands after the digits, if anywhere before the line end:
    // blanks, tabs and digits are none.
    if (bounds.holds_zero) {
        result.outcome = LineOutcome::zero_byte;
        return false;
    }
    start_record(st, static_cast<std::uint16_t>(value));
    return true;
}

void finish_line(LineState& st, bool tokenized, LineResult& result) {
    bool closed = tokenized && close_record(st);
    st.out_line_used = std::max(st.out_line_used, std::size_t{st.i_out_line});
    if (!closed) {
        st.string_auf = 0;
        result.outcome = LineOutcome::record_too_long;
        return;
    }
    result.outcome = LineOutcome::record;
    result.record = std::span<const std::uint8_t>(st.out_line.data(), st.i_out_line);
}

void LongLine::take(std::string_view piece) {
    std::size_t at = 0;
    for (; at < piece.size() && (lead_ == Lead::indent || lead_ == Lead::digits); ++at) {
        char c = piece[at];
        if (lead_ == Lead::indent && is_indent(c)) continue;
        if (!is_digit(c)) {
            lead_ = Lead::other;
        } else if (c != '0') {
            lead_ = Lead::number;
        } else {
            lead_ = Lead::digits;
            saw_digits_ = true;
        }
    }
    // What came before `at` was blanks, tabs and digits: no zero byte.
    if (lead_ == Lead::other && !zero_byte_)
        zero_byte_ = std::memchr(piece.data(), '\0', piece.size()) != nullptr;
}

bool skipped_at_any_length(std::string_view line) {
    LongLine long_line;
    long_line.take(line);
    return long_line.skipped();
}

// A skipped line stops its scan past the blanks and tabs before where its
// number would be, and past its digits when it has some (all zeros).
bool skipped_unnumbered(const LineState& st, const LineResult& result) {
    return result.outcome == LineOutcome::skipped && st.line_nbr.empty() &&
           st.cursor != st.text_end;
}

bool read_may_go_on(std::string_view text) {
    return text.size() == max_line_chars && text.back() != '\n';
}

FirstSight first_sight(std::string_view text) {
    if (text.size() > max_line_chars) return FirstSight::numbered;
    for (char c : text) {
        if (is_indent(c)) continue;
        if (c == line_feed) return FirstSight::blank;
        return is_digit(c) ? FirstSight::numbered : FirstSight::unnumbered;
    }
    return FirstSight::blank;
}

LineBounds bounds_of(std::string_view text) {
    LineBounds bounds{text.size(), false};
    if (const void* feed = std::memchr(text.data(), line_feed, text.size()))
        bounds.text_end = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
    bounds.holds_zero = std::memchr(text.data(), '\0', bounds.text_end) != nullptr;
    return bounds;
}

LineResult convert_line(LineState& st, std::string_view text, LineRead read) {
    return convert_line(st, text, read, bounds_of(text));
}

LineResult convert_line(LineState& st, std::string_view text, LineRead read, LineBounds bounds) {
    return frame_line(st, text, read, bounds, tokenize_statement);
}

LineResult convert_line_marked(LineState& st, std::string_view text, LineRead read,
                               StatementItems& items) {
    return convert_line_marked(st, text, read, bounds_of(text), items);
}

LineResult convert_line_marked(LineState& st, std::string_view text, LineRead read,
                               LineBounds bounds, StatementItems& items) {
    items.clear();
    return frame_line(st, text, read, bounds,
                      [&items](LineState& line) { return tokenize_statement_marked(line, items); });
}

std::string line_error_text(const LineResult& result, std::size_t length,
                            const LineErrorTexts& texts) {
    switch (result.outcome) {
        case LineOutcome::not_rising:
            return texts.not_rising(result, length);
        case LineOutcome::above_range:
            return texts.above_range(result, length);
        case LineOutcome::line_too_long:
            return texts.line_too_long(result, length);
        case LineOutcome::record_too_long:
            return texts.record_too_long(result, length);
        case LineOutcome::zero_byte:
            return texts.zero_byte(result, length);
        case LineOutcome::skipped:
        case LineOutcome::record:
            break;
    }
    return {};
}

constexpr LineErrorTexts converter_texts = {
    [](const LineResult& line, std::size_t) {
        return msg::not_rising + format_message(msg::max_number, line.previous) +
               format_message(msg::new_number, line.number);
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::above_range, static_cast<int>(line.digits.size()),
                              line.digits.data(), max_line_number);
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::line_too_long, line.previous,
                              static_cast<unsigned>(max_line_chars));
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::record_too_long, line.number,
                              static_cast<unsigned>(max_body_bytes));
    },
    [](const LineResult& line, std::size_t) { return format_message(msg::zero_byte, line.number); },
};

std::string line_error_message(const LineResult& result) {
    return line_error_text(result, 0, converter_texts);
}

}  // namespace quillet
