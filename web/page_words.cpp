/*
 * Turns what a finished conversion left behind into the text the page shows. conversion_words
 * picks the case from the exit status and the run's flags: success goes to converted_words, and a
 * refused line goes through line_error_text with the line_texts table. The format strings and the
 * arguments passed to format_message must agree in order and type.
 */
#include "web/page_words.h"

#include "line_conversion/image_format.h"
#include "line_conversion/line_messages.h"

namespace quillet::page {

namespace {

// A refused line stops the run; the image keeps the lines before it.
constexpr char not_rising[] = "Stopped at line %u: its number is not above %u.";
// The number is printed from its digits as text, with a length and a pointer, so the digits need
// no terminating zero.
constexpr char above_range[] = "Stopped at line %.*s: its number is above %u.";
constexpr char first_line_too_long[] =
    "Stopped at the first line: it is longer than %u characters.";
constexpr char line_too_long[] =
    "Stopped after line %u: the next line is longer than %u characters.";
constexpr char record_too_long[] = "Stopped at line %u: it is more than %u bytes tokenized.";
constexpr char zero_byte[] = "Stopped at line %u: it holds a zero byte.";
// Starts with a space because it is appended to one of the refusal sentences above.
constexpr char partial_image[] = " The image holds the lines before it and no end marker.";

constexpr char converted[] = "Converted %s into %s, %s.";
constexpr char left_out[] = " %s without a line number %s left out.";
constexpr char utf16_source[] = "Not converted: %.*s is UTF-16 text. Save it as ASCII or UTF-8.";
constexpr char image_source[] =
    "Not converted: %.*s is a program image already. List it under \"List and check an image\".";
constexpr char file_trouble[] =
    "Not converted: quillet could not read or write a file; its message is below.";

// "1 line", "2 lines".
std::string counted(std::uint64_t count, const char* one, const char* more) {
    // The cast makes the argument match %llu on platforms where std::uint64_t is another type.
    // Only 1 takes the singular, so 0 gives "0 lines".
    return format_message("%llu %s", static_cast<unsigned long long>(count),
                          count == 1 ? one : more);
}

std::string converted_words(const RunState& st, std::size_t image_size) {
    // The strings from counted are temporaries that live until this full expression ends, so their
    // c_str() pointers must not be kept beyond it.
    std::string words =
        format_message(converted, counted(st.loop.records, "line", "lines").c_str(),
                       st.wasaus.c_str(), counted(image_size, "byte", "bytes").c_str());
    if (std::uint64_t unnumbered = st.loop.unnumbered; unnumbered > 0) {
        words += format_message(left_out, counted(unnumbered, "line", "lines").c_str(),
                                unnumbered == 1 ? "was" : "were");
    }
    return words;
}

}  // namespace

// The entries are positional and share one signature, so two swapped entries would still compile
// but give the wrong sentence.
constexpr LineErrorTexts line_texts = {
    [](const LineResult& line, std::size_t) {
        return format_message(not_rising, line.number, line.previous);
    },
    [](const LineResult& line, std::size_t) {
        return format_message(above_range, static_cast<int>(line.digits.size()), line.digits.data(),
                              max_line_number);
    },
    [](const LineResult& line, std::size_t) {
        auto most = static_cast<unsigned>(max_line_chars);
        // With 0 as the previous number there is no earlier line to name.
        if (line.previous == 0) return format_message(first_line_too_long, most);
        return format_message(line_too_long, line.previous, most);
    },
    [](const LineResult& line, std::size_t) {
        return format_message(record_too_long, line.number, static_cast<unsigned>(max_body_bytes));
    },
    [](const LineResult& line, std::size_t) { return format_message(zero_byte, line.number); },
};

std::string conversion_words(const RunState& st, ExitStatus status, std::string_view source_name,
                             std::size_t image_size) {
    auto name_size = static_cast<int>(source_name.size());
    // Success is tested first, so the two source flags matter only for a run that failed.
    if (status == ExitStatus::done) return converted_words(st, image_size);
    if (st.utf16_source) return format_message(utf16_source, name_size, source_name.data());
    if (st.image_source) return format_message(image_source, name_size, source_name.data());
    if (status == ExitStatus::line_error)
        return line_error_text(st.loop.failed, 0, line_texts) + partial_image;
    // Any status not handled above ends here.
    return file_trouble;
}

}  // namespace quillet::page
