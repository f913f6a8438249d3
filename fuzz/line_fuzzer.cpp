// One source line through the line framing and the tokenizer. Whatever the
// line holds, the result is a record that keeps the image's rules, a skipped
// line that has no number, or a line error with its message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "image_check.h"
#include "line_conversion/line_framing.h"
#include "reference/probe_tokenizer.h"

namespace {

using quillet::LineOutcome;
using quillet::LineResult;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The line as the framing sees it: its number and the statement text after
// it, up to its line feed.
struct Parts {
    std::string_view digits;  // without leading zeros
    std::string_view statement;
};

Parts parts_of(std::string_view line) {
    std::size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    while (k < line.size() && line[k] == '0') ++k;
    std::size_t digits = k;
    while (k < line.size() && is_digit(line[k])) ++k;
    Parts parts{line.substr(digits, k - digits), {}};
    std::size_t end = line.find('\n', k);
    parts.statement = line.substr(k, end == std::string_view::npos ? end : end - k);
    return parts;
}

unsigned long value_of(std::string_view digits) {
    if (digits.size() > 5) return 100000;
    unsigned long value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

void check_record(const LineResult& r, const Parts& parts) {
    std::string fault = quillet::check::record_fault(r.record);
    FUZZ_CHECK(fault.empty(), fault);
    FUZZ_CHECK(r.record[0] * 256u + r.record[1] == value_of(parts.digits), "header number");
    FUZZ_CHECK(r.number == value_of(parts.digits), "reported number");
    FUZZ_CHECK(parts.statement.find('\0') == std::string_view::npos, "a zero byte in a record");
    std::size_t body = r.record.size() - 4;
    // A keyword is at least two characters and becomes two bytes; everything
    // else is at most one byte per character. Only the quote that closes an
    // open string comes on top.
    FUZZ_CHECK(body <= parts.statement.size() + 1, "body longer than its text");
    if (body == parts.statement.size() + 1) FUZZ_CHECK(r.record[body + 2] == '"', "added byte");
}

void check_error(const LineResult& r, std::string_view line, const Parts& parts) {
    std::string message = quillet::line_error_message(r);
    FUZZ_CHECK(message.rfind("ERROR: ", 0) == 0 && message.back() == '\n', message);
    switch (r.outcome) {
        case LineOutcome::line_too_long:
            FUZZ_CHECK(line.size() > 255, "line too long");
            break;
        case LineOutcome::above_range:
            FUZZ_CHECK(value_of(parts.digits) > 65279, "above range");
            FUZZ_CHECK(r.digits == parts.digits, "digits in the message");
            break;
        case LineOutcome::record_too_long:
            FUZZ_CHECK(parts.statement.size() >= 252, "record too long");
            break;
        case LineOutcome::zero_byte:
            FUZZ_CHECK(parts.statement.find('\0') != std::string_view::npos, "zero byte");
            FUZZ_CHECK(r.number == value_of(parts.digits), "number in the message");
            break;
        default:
            FUZZ_CHECK(false, "a first line cannot be out of order");
    }
}

}  // namespace

// The converter's one-scan tokenizer and the reference that splits words by
// probes must give the same outcome and the same bytes.
void check_against_reference(std::string_view line, const LineResult& fast) {
    quillet::LineState st;
    LineResult slow = quillet::reference::convert_line_by_probes(st, line);
    FUZZ_CHECK(slow.outcome == fast.outcome, "the reference search decides otherwise");
    FUZZ_CHECK(
        std::string_view(reinterpret_cast<const char*>(slow.record.data()), slow.record.size()) ==
            std::string_view(reinterpret_cast<const char*>(fast.record.data()), fast.record.size()),
        "the reference search gives other bytes");
    FUZZ_CHECK(quillet::line_error_message(slow) == quillet::line_error_message(fast),
               "the reference search gives another message");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    Parts parts = parts_of(line);
    quillet::LineState st;
    LineResult r = quillet::convert_line(st, line);
    check_against_reference(line, r);
    if (r.outcome == LineOutcome::record) {
        check_record(r, parts);
        // The same number again is not above the highest so far.
        LineResult again = quillet::convert_line(st, line);
        FUZZ_CHECK(again.outcome == LineOutcome::not_rising, "a repeated number passed");
    } else if (r.outcome == LineOutcome::skipped) {
        FUZZ_CHECK(line.size() <= 255 && value_of(parts.digits) == 0, "skipped a numbered line");
    } else {
        check_error(r, line, parts);
    }
    return 0;
}
