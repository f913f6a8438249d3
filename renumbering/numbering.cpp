#include "quillet-renum/numbering.h"

#include <algorithm>
#include <cstdint>

#include "quillet-renum/renum_messages.h"
#include "quillet-renum/survey.h"

namespace quillet::renum {

namespace {

// What a line comes to once renumbered, summed up over its marks.
struct LineAfter {
    bool open = false;
    Mark line;                      // its mark
    long long chars = 0;            // its characters
    long long body = 0;             // its record's body bytes
    unsigned long long number = 0;  // its new number
};

ExitStatus check_line(RenumState& st, const LineAfter& after) {
    if (!after.open) return ExitStatus::done;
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
    return ExitStatus::done;
}

// The start of a renumbered line: its own number checked, and, for the first
// one, that it comes above the last line kept before it.
ExitStatus open_line(RenumState& st, const Mark& m, const Mark* last_kept, LineAfter& after) {
    after = {true, m, m.chars, m.body, st.new_number[m.line]};
    if (keeps_number(st, m.line)) return ExitStatus::done;
    if (after.number > max_line_number)
        return refuse(st, m.text_line, msg::passes_top, m.line, after.number, max_line_number);
    if (last_kept != nullptr && st.start <= last_kept->line)
        return refuse(st, last_kept->text_line, msg::start_not_above_kept, last_kept->line,
                      st.start);
    after.chars += static_cast<long long>(decimal_digits(after.number)) - m.length;
    return ExitStatus::done;
}

}  // namespace

unsigned decimal_digits(std::uint64_t number) {
    unsigned digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

bool keeps_number(const RenumState& st, unsigned line) {
    return line < st.from || (st.to != 0 && line > st.to);
}

void number_lines(RenumState& st) {
    std::uint64_t next = st.start;
    unsigned last_kept = 0;
    for (unsigned line = 1; line <= max_line_number; ++line) {
        if (!st.present[line]) continue;
        if (keeps_number(st, line)) {
            // A line after those renumbered: the last of them must stay below.
            if (next != st.start && next - st.step >= line) st.numbers_fit = false;
            st.new_number[line] = line;
            last_kept = line;
            continue;
        }
        if (next > max_line_number || (last_kept != 0 && st.start <= last_kept))
            st.numbers_fit = false;
        // Past 65279 the numbers only need to stay past it, for the check.
        st.new_number[line] = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, UINT32_MAX));
        next += st.step;
    }
}

// A line kept after the renumbered ones: the last of them, `renumbered`,
// must come below it.
ExitStatus check_below_kept(RenumState& st, const Mark& renumbered, const Mark& kept) {
    std::uint32_t number = st.new_number[renumbered.line];
    if (number < kept.line) return ExitStatus::done;
    return refuse(st, renumbered.text_line, msg::not_below_kept, renumbered.line, number,
                  kept.line);
}

// Walks the marks of `lines` and refuses the first line that would not
// convert.
ExitStatus check_lines(RenumState& st, MarkList& lines) {
    LineAfter after;
    Mark kept, renumbered;
    bool have_kept = false;
    bool renumbered_yet = false;
    ReadMark read;
    while (lines.next(read)) {
        const Mark& m = read.mark;
        if (m.kind == MarkKind::line) {
            if (ExitStatus s = check_line(st, after); s != ExitStatus::done) return s;
            bool first_renumbered = !renumbered_yet && !keeps_number(st, m.line);
            if (ExitStatus s =
                    open_line(st, m, first_renumbered && have_kept ? &kept : nullptr, after);
                s != ExitStatus::done)
                return s;
            if (!keeps_number(st, m.line)) {
                renumbered = m;
                renumbered_yet = true;
            } else if (renumbered_yet) {
                if (ExitStatus s = check_below_kept(st, renumbered, m); s != ExitStatus::done)
                    return s;
            } else {
                kept = m;
                have_kept = true;
            }
        } else if (m.kind == MarkKind::reference && m.number != 0 && st.present[m.number] &&
                   st.new_number[m.number] <= max_line_number) {
            // A line that would pass 65279 is refused where it stands.
            unsigned digits = decimal_digits(st.new_number[m.number]);
            after.chars += static_cast<long long>(digits) - m.length;
            after.body += static_cast<long long>(digits) - m.digits;
        }
    }
    return check_line(st, after);
}

// Only a line that could grow too long needs to be looked at again, unless
// the numbers themselves do not fit: then every line, to find where.
ExitStatus check_new_numbers(RenumState& st) {
    if (!st.numbers_fit) return check_lines(st, st.marks);
    return check_lines(st, st.risky);
}

}  // namespace quillet::renum
