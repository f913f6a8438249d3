#include "quillet-renum/rewrite.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "line_conversion/line_messages.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet-renum/survey.h"

namespace quillet::renum {

namespace {

// The source copied to the output, with some of its bytes left out and
// others put in their place.
class Splice {
  public:
    Splice(std::span<const std::uint8_t> source, platform::BufferedOutput& out)
        : source_(source), out_(out) {}

    /// Copies the source up to `offset`, then leaves out `length` bytes and
    /// puts `text` in their place.
    void replace(std::uint64_t offset, std::size_t length, std::string_view text) {
        pass_to(offset);
        done_ += length;
        out_.put(text);
    }

    /// Copies what is left of the source; false when a write failed.
    bool finish() {
        pass_to(source_.size());
        return !out_.failed();
    }

  private:
    void pass_to(std::uint64_t offset) {
        out_.put(source_.data() + done_, static_cast<std::size_t>(offset - done_));
        done_ = offset;
    }

    std::span<const std::uint8_t> source_;
    platform::BufferedOutput& out_;
    std::uint64_t done_ = 0;  // bytes of the source passed
};

// Whether a reference leads to a line that is there.
bool leads_somewhere(const RenumState& st, const Mark& m) {
    return m.number != 0 && st.present[m.number];
}

// "quillet-renum: FILE:N: line L: QUOTE: " and what is wrong with the target.
void report(RenumState& st, const ReadMark& read, bool left) {
    const Mark& m = read.mark;
    say_at(st, m.text_line, "line %u: %s: ", m.line, read.quote.c_str());
    if (m.kind == MarkKind::computed) {
        std::fputs(msg::computed, st.err);
    } else if (m.kind == MarkKind::label) {
        std::fputs(msg::label_missing, st.err);
        auto colon = st.strings_after_colon.find(read.name);
        if (colon != st.strings_after_colon.end())
            std::fprintf(st.err, msg::label_after_colon, colon->second);
    } else {
        // A number compared with ERL from the left is quoted from its first
        // digit on; any other reference ends its quote.
        std::string_view quote = read.quote;
        bool digits_first = !quote.empty() && quote[0] >= '0' && quote[0] <= '9';
        std::string_view digits =
            digits_first ? quote.substr(0, m.length) : quote.substr(quote.size() - m.length);
        std::string number;
        for (char c : digits) {
            if (c >= '0' && c <= '9') number += c;
        }
        std::fprintf(st.err, quillet::msg::missing_line, static_cast<int>(number.size()),
                     number.data());
    }
    std::fprintf(st.err, "%s\n", left ? msg::left_as_written : "");
    ++st.findings;
}

// A number's digits, without a string made for them.
class Decimal {
  public:
    explicit Decimal(std::uint32_t number) {
        end_ = std::to_chars(digits_, digits_ + sizeof digits_, number).ptr;
    }
    operator std::string_view() const {
        return {digits_, static_cast<std::size_t>(end_ - digits_)};
    }

  private:
    char digits_[10];
    char* end_;
};

}  // namespace

bool NewNumbers::next(NewNumber& number) {
    while (st_.marks.next(read_)) {
        const Mark& m = read_.mark;
        switch (m.kind) {
            case MarkKind::line:
                if (!keeps_number(st_, m.line)) {
                    number = {m.offset, m.length, st_.new_number[m.line]};
                    return true;
                }
                break;
            case MarkKind::reference:
                if (leads_somewhere(st_, m)) {
                    number = {m.offset, m.length, st_.new_number[m.number]};
                    return true;
                }
                if (report_) report(st_, read_, true);
                break;
            case MarkKind::computed:
                if (report_) report(st_, read_, true);
                break;
            case MarkKind::label:
                break;
        }
    }
    return false;
}

std::string renumbered_start(RenumState& st, std::size_t count) {
    std::string start;
    // The source's bytes from `from` up to `to`, as far as `count` reaches.
    auto copy = [&](std::uint64_t from, std::uint64_t to) {
        std::uint64_t room = count - std::min<std::uint64_t>(count, start.size());
        start.append(reinterpret_cast<const char*>(st.source.data()) + from,
                     static_cast<std::size_t>(std::min(to, from + room) - from));
    };
    st.marks.rewind();
    std::uint64_t done = 0;
    NewNumbers numbers(st, false);
    for (NewNumber n; start.size() < count && numbers.next(n);) {
        copy(done, n.offset);
        start += Decimal(n.number);
        done = n.offset + n.length;
    }
    copy(done, st.source.size());
    st.marks.rewind();
    start.resize(std::min(start.size(), count));
    return start;
}

bool write_program(RenumState& st, platform::BufferedOutput& out) {
    Splice splice(st.source, out);
    NewNumbers numbers(st, true);
    for (NewNumber n; numbers.next(n);) splice.replace(n.offset, n.length, Decimal(n.number));
    return splice.finish();
}

void report_findings(RenumState& st) {
    ReadMark read;
    while (st.marks.next(read)) {
        const Mark& m = read.mark;
        bool found = (m.kind == MarkKind::reference && !leads_somewhere(st, m)) ||
                     m.kind == MarkKind::computed ||
                     (m.kind == MarkKind::label && !st.labels.contains(read.name));
        if (found) report(st, read, false);
    }
}

}  // namespace quillet::renum
