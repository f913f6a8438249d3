#include "quillet-renum/rewrite.h"

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "line_conversion/line_messages.h"
#include "quillet-renum/renum_messages.h"
#include "renumbering/new_numbers.h"

namespace quillet::renum {

namespace {

using renumbering::MarkKind;
using renumbering::ReadMark;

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

// "quillet-renum: FILE:N: line L: QUOTE: " and what is wrong with the target.
void report(RenumState& st, const ReadMark& read, bool left) {
    const renumbering::Mark& m = read.mark;
    say_at(st, m.text_line, "line %u: %s: ", m.line, read.quote.c_str());
    if (m.kind == MarkKind::computed) {
        std::fputs(msg::computed, st.err);
    } else if (m.kind == MarkKind::label) {
        std::fputs(msg::label_missing, st.err);
        const auto& after_colon = st.renumbering.strings_after_colon;
        auto colon = after_colon.find(read.name);
        if (colon != after_colon.end()) std::fprintf(st.err, msg::label_after_colon, colon->second);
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

}  // namespace

void say_at(const RenumState& st, unsigned long long text_line, const char* format, ...) {
    std::fprintf(st.err, msg::where, st.source_name.c_str(), text_line);
    va_list args;
    va_start(args, format);
    std::vfprintf(st.err, format, args);
    va_end(args);
}

bool write_program(RenumState& st, platform::BufferedOutput& out) {
    Splice splice(st.source, out);
    renumbering::NewNumbers numbers(st.renumbering,
                                    [&st](const ReadMark& left) { report(st, left, true); });
    for (renumbering::NewNumber n; numbers.next(n);)
        splice.replace(n.offset, n.length, renumbering::Decimal(n.number));
    return splice.finish();
}

void report_findings(RenumState& st) {
    ReadMark read;
    while (st.renumbering.marks.next(read)) {
        if (renumbering::is_finding(st.renumbering, read)) report(st, read, false);
    }
}

}  // namespace quillet::renum
