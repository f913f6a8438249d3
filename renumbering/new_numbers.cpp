/*
 * Turns the marks into replacements of numbers in the text, and builds the beginning of the
 * renumbered text from them. renumbered_start copies the bytes between the places that
 * NewNumbers::next gives. Both move the single read position of st.marks, so two walks must not
 * overlap.
 */
#include "renumbering/new_numbers.h"

#include <algorithm>

#include "renumbering/numbering.h"

namespace quillet::renumbering {

bool NewNumbers::next(NewNumber& number) {
    while (st_.marks.next(read_)) {
        const Mark& m = read_.mark;
        switch (m.kind) {
            case MarkKind::line:
                if (!keeps_number(st_.options, m.line)) {
                    number = {m.offset, m.length, st_.new_number(m.line)};
                    return true;
                }
                break;
            case MarkKind::reference:
                // A reference to a kept line is given too, with its number unchanged.
                if (std::uint32_t new_number = st_.new_number(m.number); new_number != 0) {
                    number = {m.offset, m.length, new_number};
                    return true;
                }
                if (left_) left_(read_);
                break;
            case MarkKind::computed:
                if (left_) left_(read_);
                break;
            case MarkKind::label:
                break;
        }
    }
    return false;
}

std::string renumbered_start(RenumberingState& st, std::size_t count) {
    std::string start;
    // The text's bytes from `from` up to `to`, as far as `count` reaches.
    auto copy = [&](std::uint64_t from, std::uint64_t to) {
        // With count 10 and 8 bytes in start, room is 2; when digits have carried start past
        // count, it is 0.
        std::uint64_t room = count - std::min<std::uint64_t>(count, start.size());
        start.append(reinterpret_cast<const char*>(st.program.data()) + from,
                     static_cast<std::size_t>(std::min(to, from + room) - from));
    };
    std::uint64_t done = 0;
    NewNumbers numbers(st);
    for (NewNumber n; start.size() < count && numbers.next(n);) {
        copy(done, n.offset);
        start += Decimal(n.number);
        done = n.offset + n.length;
    }
    copy(done, st.program.size());
    // The loop may stop before the last mark.
    st.marks.rewind();
    // Digits are added whole: 3 bytes and then 100 make 6, cut to 4 when count is 4.
    start.resize(std::min(start.size(), count));
    return start;
}

bool is_finding(const RenumberingState& st, const ReadMark& read) {
    const Mark& m = read.mark;
    switch (m.kind) {
        case MarkKind::reference:
            return !st.has_line(m.number);
        case MarkKind::computed:
            return true;
        case MarkKind::label:
            return !st.labels.contains(read.name);
        case MarkKind::line:
            break;
    }
    return false;
}

}  // namespace quillet::renumbering
