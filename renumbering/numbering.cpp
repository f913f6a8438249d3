#include "renumbering/numbering.h"

#include <algorithm>
#include <cstdint>

#include "renumbering/renumbering_messages.h"
#include "renumbering/survey.h"

namespace quillet::renumbering {

namespace {

// What a line comes to once renumbered, summed up over its marks.
struct LineAfter {
    bool open = false;
    Mark line;                      // its mark
    long long chars = 0;            // its characters
    long long body = 0;             // its record's body bytes
    unsigned long long number = 0;  // its new number
};

bool check_line(RenumberingState& st, const LineAfter& after) {
    if (!after.open) return true;
    const Mark& m = after.line;
    unsigned number = static_cast<unsigned>(after.number);
    bool same = number == m.line;
    if (after.chars > static_cast<long long>(max_line_chars)) {
        auto chars = static_cast<unsigned>(after.chars);
        auto most = static_cast<unsigned>(max_line_chars);
        if (same) return refuse(st, m.text_line, msg::grows_too_long, m.line, chars, most);
        return refuse(st, m.text_line, msg::grows_too_long_as, m.line, chars, number, most);
    }
    if (after.body > static_cast<long long>(max_body_bytes)) {
        auto body = static_cast<unsigned>(after.body);
        auto most = static_cast<unsigned>(max_body_bytes);
        if (same) return refuse(st, m.text_line, msg::grows_too_large, m.line, body, most);
        return refuse(st, m.text_line, msg::grows_too_large_as, m.line, body, number, most);
    }
    return true;
}

// The start of a renumbered line: its own number checked, and, for the first
// one, that it comes above the last line kept before it.
bool open_line(RenumberingState& st, const Mark& m, const Mark* last_kept, LineAfter& after) {
    after = {true, m, m.chars, m.body, st.new_number(m.line)};
    if (keeps_number(st.options, m.line)) return true;
    if (after.number > max_line_number)
        return refuse(st, m.text_line, msg::passes_top, m.line, after.number, max_line_number);
    if (last_kept != nullptr && st.options.start <= last_kept->line)
        return refuse(st, last_kept->text_line, msg::start_not_above_kept, last_kept->line,
                      st.options.start);
    after.chars += static_cast<long long>(decimal_digits(after.number)) - m.length;
    return true;
}

// A line kept after the renumbered ones: the last of them, `renumbered`,
// must come below it.
bool check_below_kept(RenumberingState& st, const Mark& renumbered, const Mark& kept) {
    std::uint32_t number = st.new_number(renumbered.line);
    if (number < kept.line) return true;
    return refuse(st, renumbered.text_line, msg::not_below_kept, renumbered.line, number,
                  kept.line);
}

// Walks the marks of `lines` and refuses the first line that would not
// convert.
bool check_lines(RenumberingState& st, MarkList& lines) {
    LineAfter after;
    Mark kept, renumbered;
    bool have_kept = false;
    bool renumbered_yet = false;
    ReadMark read;
    while (lines.next(read)) {
        const Mark& m = read.mark;
        if (m.kind == MarkKind::line) {
            if (!check_line(st, after)) return false;
            bool first_renumbered = !renumbered_yet && !keeps_number(st.options, m.line);
            if (!open_line(st, m, first_renumbered && have_kept ? &kept : nullptr, after))
                return false;
            if (!keeps_number(st.options, m.line)) {
                renumbered = m;
                renumbered_yet = true;
            } else if (renumbered_yet) {
                if (!check_below_kept(st, renumbered, m)) return false;
            } else {
                kept = m;
                have_kept = true;
            }
        } else if (m.kind == MarkKind::reference) {
            // A line that would pass 65279 is refused where it stands.
            std::uint32_t number = st.new_number(m.number);
            if (number == 0 || number > max_line_number) continue;
            unsigned digits = decimal_digits(number);
            after.chars += static_cast<long long>(digits) - m.length;
            after.body += static_cast<long long>(digits) - m.digits;
        }
    }
    return check_line(st, after);
}

}  // namespace

unsigned decimal_digits(std::uint64_t number) {
    unsigned digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

bool keeps_number(const Options& options, unsigned line) {
    return line < options.from || (options.to != 0 && line > options.to);
}

void number_lines(RenumberingState& st) {
    const Options& o = st.options;
    std::uint64_t next = o.start;
    unsigned last_kept = 0;
    for (unsigned line : st.numbers) {
        if (keeps_number(o, line)) {
            // A line after those renumbered: the last of them must stay below.
            if (next != o.start && next - o.step >= line) st.numbers_fit = false;
            st.new_numbers.at(line) = line;
            last_kept = line;
            continue;
        }
        if (next > max_line_number || (last_kept != 0 && o.start <= last_kept))
            st.numbers_fit = false;
        // Past 65279 the numbers only need to stay past it, for the check.
        st.new_numbers.at(line) =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
        next += o.step;
    }
}

// Only a line that could grow too long needs to be looked at again, unless
// the numbers themselves do not fit: then every line, to find where.
bool check_new_numbers(RenumberingState& st) {
    if (!st.numbers_fit) return check_lines(st, st.marks);
    return check_lines(st, st.risky);
}

}  // namespace quillet::renumbering
