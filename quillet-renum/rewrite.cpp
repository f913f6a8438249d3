#include "quillet-renum/rewrite.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/binary_reader.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet-renum/survey.h"

namespace quillet::renum {

namespace {

// The source copied to the output a window at a time, with some of its
// bytes left out and others put in their place.
class Splice {
  public:
    explicit Splice(std::FILE* out) : out_(out) {}

    bool open(const std::string& path) { return source_.open(path); }
    std::string read_error() const { return source_.error_text(); }
    bool read_failed() const { return source_.failed(); }

    /// Copies the source up to `offset`, then leaves out `length` bytes and
    /// puts `text` in their place.
    void replace(std::uint64_t offset, std::size_t length, std::string_view text) {
        pass(offset - done_, true);
        pass(length, false);
        put(text.data(), text.size());
    }

    /// Copies what is left of the source; false when a write failed, and
    /// write_error() says why.
    bool finish() {
        pass(UINT64_MAX, true);
        flush();
        return write_error_ == 0;
    }
    int write_error() const { return write_error_; }

  private:
    // Goes `count` bytes further in the source, copying them or not.
    void pass(std::uint64_t count, bool copy) {
        while (count > 0) {
            if (at_ == filled_ && !refill()) return;
            std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, filled_ - at_));
            if (copy) put(window_ + at_, n);
            at_ += n;
            done_ += n;
            count -= n;
        }
    }
    bool refill() {
        filled_ = source_.read(window_, sizeof window_);
        at_ = 0;
        return filled_ > 0;
    }
    void put(const void* bytes, std::size_t n) {
        if (n > sizeof output_ - used_) flush();
        if (n > sizeof output_) {
            write(bytes, n);
            return;
        }
        std::memcpy(output_ + used_, bytes, n);
        used_ += n;
    }
    void flush() {
        write(output_, used_);
        used_ = 0;
    }
    void write(const void* bytes, std::size_t n) {
        if (write_error_ != 0 || n == 0) return;
        errno = 0;
        if (std::fwrite(bytes, 1, n, out_) != n) write_error_ = errno != 0 ? errno : EIO;
    }

    std::FILE* out_;
    platform::BinaryReader source_;
    std::uint8_t window_[1 << 16] = {};
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t done_ = 0;  // bytes of the source passed
    std::uint8_t output_[1 << 16] = {};
    std::size_t used_ = 0;
    int write_error_ = 0;  // errno of the first write that failed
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
        std::fprintf(st.err, msg::line_missing, static_cast<int>(number.size()), number.data());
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

Written write_program(RenumState& st, std::FILE* out, std::string* reason) {
    auto splice = std::make_unique<Splice>(out);
    if (!splice->open(st.source_path)) {
        *reason = splice->read_error();
        return Written::source_unreadable;
    }
    ReadMark read;
    while (st.marks.next(read)) {
        const Mark& m = read.mark;
        switch (m.kind) {
            case MarkKind::line:
                if (!keeps_number(st, m.line))
                    splice->replace(m.offset, m.length, Decimal(st.new_number[m.line]));
                break;
            case MarkKind::reference:
                if (leads_somewhere(st, m))
                    splice->replace(m.offset, m.length, Decimal(st.new_number[m.number]));
                else
                    report(st, read, true);
                break;
            case MarkKind::computed:
                report(st, read, true);
                break;
            case MarkKind::label:
                break;
        }
    }
    bool written = splice->finish();
    if (splice->read_failed()) {
        *reason = splice->read_error();
        return Written::source_unreadable;
    }
    if (!written) {
        *reason = std::strerror(splice->write_error());
        return Written::output_failed;
    }
    return Written::whole;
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
