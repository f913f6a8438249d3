#include "web/page_words.h"

#include "line_conversion/image_format.h"
#include "line_conversion/line_messages.h"

namespace quillet::page {

namespace {

// A refused line stops the run; the image keeps the lines before it.
constexpr char not_rising[] = "Stopped at line %u: its number is not above %u.";
constexpr char above_range[] = "Stopped at line %.*s: its number is above %u.";
constexpr char first_line_too_long[] =
    "Stopped at the first line: it is longer than %u characters.";
constexpr char line_too_long[] =
    "Stopped after line %u: the next line is longer than %u characters.";
constexpr char record_too_long[] = "Stopped at line %u: it is more than %u bytes tokenized.";
constexpr char zero_byte[] = "Stopped at line %u: it holds a zero byte.";
// The image a refused line leaves is offered only when it holds a line.
constexpr char partial_image[] = " The image holds the %s before it, %s, and no end marker.";
constexpr char no_partial_image[] = " No line comes before it, so there is no image to save.";

constexpr char converted[] = "Converted %s into %s, %s.";
constexpr char nothing_converted[] =
    "No line was converted: %.*s holds no numbered line quillet reads.";
constexpr char left_out[] = " %s without a line number %s left out.";
constexpr char utf16_source[] = "Not converted: %.*s is UTF-16 text. Save it as ASCII or UTF-8.";
constexpr char image_source[] =
    "Not converted: %.*s is a program image already. List it under \"List and check an image\".";
constexpr char file_trouble[] =
    "Not converted: quillet could not read or write a file; its message is below.";

constexpr char sound_image[] = "%.*s is a sound image; its listing follows.";
constexpr char damaged_after_lines[] =
    "%.*s breaks the image format: the lines before the fault are listed, and quillet-list says "
    "below what is wrong.";
constexpr char damaged_at_once[] =
    "%.*s breaks the image format, and quillet-list says below what is wrong. No sound line "
    "comes before the fault.";
constexpr char not_listed[] = "%.*s could not be listed; quillet-list says why below.";

// "1 line", "2 lines".
std::string counted(std::uint64_t count, const char* one, const char* more) {
    return format_message("%llu %s", static_cast<unsigned long long>(count),
                          count == 1 ? one : more);
}

std::string bytes_counted(std::size_t size) {
    return counted(size, "byte", "bytes");
}

std::string converted_words(const RunState& st, std::string_view source_name,
                            std::size_t image_size) {
    if (st.loop.records == 0) {
        return format_message(nothing_converted, static_cast<int>(source_name.size()),
                              source_name.data());
    }
    std::string words = format_message(converted, counted(st.loop.records, "line", "lines").c_str(),
                                       st.wasaus.c_str(), bytes_counted(image_size).c_str());
    // The numbered lines a Ctrl-Z left unread are worded after these, from
    // the analysis's count of them.
    if (std::uint64_t unnumbered = st.loop.unnumbered; unnumbered > 0) {
        words += format_message(left_out, counted(unnumbered, "line", "lines").c_str(),
                                unnumbered == 1 ? "was" : "were");
    }
    return words;
}

std::string partial_image_words(const RunState& st, std::size_t image_size) {
    if (st.loop.records == 0) return no_partial_image;
    return format_message(partial_image, counted(st.loop.records, "line", "lines").c_str(),
                          bytes_counted(image_size).c_str());
}

}  // namespace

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
    if (status == ExitStatus::done) return converted_words(st, source_name, image_size);
    if (st.utf16_source) return format_message(utf16_source, name_size, source_name.data());
    if (st.image_source) return format_message(image_source, name_size, source_name.data());
    if (status == ExitStatus::line_error)
        return line_error_text(st.loop.failed, 0, line_texts) + partial_image_words(st, image_size);
    return file_trouble;
}

std::string listing_words(const list::ListState& st, list::ExitStatus status) {
    auto name_size = static_cast<int>(st.image_name.size());
    const char* name = st.image_name.data();
    if (status == list::ExitStatus::sound) return format_message(sound_image, name_size, name);
    if (status != list::ExitStatus::damaged) return format_message(not_listed, name_size, name);
    if (st.previous_line == 0) return format_message(damaged_at_once, name_size, name);
    return format_message(damaged_after_lines, name_size, name);
}

}  // namespace quillet::page
