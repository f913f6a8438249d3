/*
 * Goes through the source once, line by line, before any new number is chosen. Each line that
 * gives a record is entered in the run's state as present, with the label it defines and the marks
 * of its number and targets; a line that might outgrow the limits has its marks put in a second
 * list too. A line error becomes a refusal, which is kept in the state for the driver to print.
 */
#include "quillet-renum/survey.h"

#include <algorithm>
#include <cstdarg>
#include <memory>

#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"

namespace quillet::renum {

// The entries are matched by position, so their order must stay that of the members of
// LineErrorTexts.
constexpr LineErrorTexts line_texts = {
    [](const LineResult& line, std::size_t) {
        return format_message(msg::not_rising, line.number, line.previous);
    },
    [](const LineResult& line, std::size_t) {
        // The number is shown by its digits as written, with their length given because a view
        // need not end in a zero byte.
        return format_message(msg::above_range, static_cast<int>(line.digits.size()),
                              line.digits.data(), max_line_number);
    },
    [](const LineResult& line, std::size_t) {
        auto most = static_cast<unsigned>(max_line_chars);
        // Line numbers begin at 1, so 0 means that no line came before.
        if (line.previous == 0) return format_message(msg::first_line_too_long, most);
        return format_message(msg::line_too_long, line.previous, most);
    },
    [](const LineResult& line, std::size_t) {
        return format_message(msg::record_too_long, line.number,
                              static_cast<unsigned>(max_body_bytes));
    },
    [](const LineResult& line, std::size_t) { return format_message(msg::zero_byte, line.number); },
};

namespace {

ExitStatus refuse_line(RenumState& st, unsigned long long text_line, const LineResult& r) {
    // The finished text goes in as an argument, so that a percent sign in it would not be read as
    // a format.
    return refuse(st, text_line, "%s", line_error_text(r, 0, line_texts).c_str());
}

// The pointer must lie in line_buffer; mark_line adds the result to the line's offset in the
// source.
std::size_t place_in_line(const LineState& line, const char* at) {
    return static_cast<std::size_t>(at - line.line_buffer.data());
}

std::string_view written(const LineState& line, std::size_t begin, std::size_t end) {
    return std::string_view(line.line_buffer2.data() + begin, end - begin);
}

// What a line could come to at the most, were every number in it given
// five digits: whether it could then be too long. A reference written with
// more than five characters is no shorter for it: one to a line the program
// lacks is left as written.
bool could_grow_too_long(const Mark& line, bool renumbered, const std::vector<Target>& targets) {
    constexpr long long widest = 5;
    // A line with 30 characters and a two-digit number counts as 33 here. Its number is not added
    // to the body, which leaves out the record's header.
    long long chars = line.chars + (renumbered ? widest - line.length : 0);
    long long body = line.body;
    for (const Target& t : targets) {
        if (t.kind != TargetKind::reference) continue;
        // Characters grow by the width as written, the body by the digits alone: a reference of
        // four characters with three digits adds 1 to the one and 2 to the other. The casts keep
        // the differences signed, so that a wider reference gives a negative value and adds 0.
        chars += std::max(0LL, widest - static_cast<long long>(t.end - t.begin));
        body += std::max(0LL, widest - static_cast<long long>(t.digits));
    }
    return chars > static_cast<long long>(max_line_chars) ||
           body > static_cast<long long>(max_body_bytes);
}

Mark target_mark(const Mark& line, const Target& t, std::uint64_t line_start) {
    // Starting from the line's mark gives the target its text line and program line, which reports
    // need.
    Mark mark = line;
    mark.kind = t.kind == TargetKind::reference ? MarkKind::reference
                : t.kind == TargetKind::label   ? MarkKind::label
                                                : MarkKind::computed;
    mark.offset = line_start + t.begin;
    mark.keyword = t.keyword;
    mark.number = static_cast<std::uint16_t>(t.number);
    mark.length = static_cast<std::uint8_t>(t.end - t.begin);
    mark.digits = static_cast<std::uint8_t>(t.digits);
    return mark;
}

void put_marks(RenumState& st, MarkList& file, const Mark& line, std::uint64_t line_start) {
    // The line's number goes in before its targets, as it stands before them in the source: the
    // rewriting copies forward only and cannot go back to an earlier offset.
    file.put(line);
    for (const Target& t : st.targets) {
        std::string_view name =
            t.kind == TargetKind::label ? label_name(st.line, t) : std::string_view{};
        file.put(target_mark(line, t, line_start), written(st.line, t.quote, t.quote_end), name);
    }
}

// The marks of a line that gave a record: its number, then its targets.
void mark_line(RenumState& st, const LineResult& r, std::uint64_t line_start,
               unsigned long long text_line, std::size_t chars) {
    const LineState& line = st.line;
    std::size_t digits_at = place_in_line(line, line.line_nbr.data());
    std::size_t start = digits_at + line.line_nbr.size();
    Mark mark;
    mark.offset = line_start + digits_at;
    mark.text_line = text_line;
    mark.line = static_cast<std::uint16_t>(r.number);
    mark.length = static_cast<std::uint8_t>(line.line_nbr.size());
    mark.chars = static_cast<std::uint8_t>(chars);
    // Counted as could_grow_too_long compares it with max_body_bytes.
    mark.body = static_cast<std::uint8_t>(r.record.size() - record_header_bytes - 1);
    // References are not judged yet, since one may lead to a line further on; they are looked up
    // once the whole source is surveyed.
    st.present[r.number] = true;

    bool defines = false;
    std::string_view label = defined_label(line, start, st.items.items(), &defines);
    // The flag decides, not the text, so an empty view needs no special meaning.
    if (defines) st.labels.emplace(label);
    std::string_view after_colon = string_after_colon(line, start, st.items.items(), &defines);
    if (defines) st.strings_after_colon.emplace(after_colon, r.number);

    find_targets(line, start, st.items.items(), st.targets);
    put_marks(st, st.marks, mark, line_start);
    // The new numbers are not known yet, so the widest case decides. The line goes into the second
    // list with all its targets, besides its place in st.marks.
    if (could_grow_too_long(mark, !keeps_number(st, r.number), st.targets))
        put_marks(st, st.risky, mark, line_start);
}

}  // namespace

// Adds no line end: the caller's format brings it, or further output goes on with the same line,
// as in report.
void say_at(const RenumState& st, unsigned long long text_line, const char* format, ...) {
    std::fprintf(st.err, msg::where, st.source_name.c_str(), text_line);
    va_list args;
    va_start(args, format);
    std::vfprintf(st.err, format, args);
    va_end(args);
}

// Prints nothing. A text_line of 0 stands for the source as a whole, and the status returned lets
// a caller refuse and return in one statement.
ExitStatus refuse(RenumState& st, unsigned long long text_line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    st.refusal = {text_line, format_message_list(format, args)};
    va_end(args);
    return ExitStatus::refused;
}

ExitStatus survey_source(RenumState& st) {
    auto text = std::make_unique<platform::TextReader>();
    text->attach(st.source);
    if (text->starts_as_utf16()) return refuse(st, 0, "%s", quillet::msg::utf16_text);
    LoopResult loop = convert_lines(
        *text, st.line,
        [&st](const SourceLine& read, const LineResult& r) {
            // A line without a record leaves no mark, so the rewriting copies its bytes unchanged.
            if (r.outcome == LineOutcome::record) {
                // The last line may lack its line end, which is not counted: "10 END" with one is
                // 7 bytes and gives 6 characters.
                bool ends_line = read.text.back() == '\n';
                mark_line(st, r, read.offset, read.text_line, read.text.size() - ends_line);
            }
            return true;
        },
        &st.items);
    if (loop.end == LoopEnd::line_error) return refuse_line(st, loop.at.text_line, loop.failed);
    return ExitStatus::done;
}

}  // namespace quillet::renum
