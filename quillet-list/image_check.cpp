/*
 * Decides from the bytes ahead whether a record, an end marker or a fault comes next, and keeps
 * the window through which those bytes are read. The caller loops: ahead() gives a view,
 * check_next judges its front, and take() moves past what was used. check_next keeps no state, so
 * the caller carries the previous line number from step to step.
 */
#include "quillet-list/image_check.h"

#include <cstring>

#include "line_conversion/line_messages.h"
#include "quillet-list/list_messages.h"

namespace quillet::list {

namespace {

using ull = unsigned long long;

Step fault(std::string text) {
    Step step;
    step.fault = std::move(text);
    return step;
}

// The framing of the record at the front of `ahead`: header, length byte and
// terminator. An empty text when they are sound.
std::string framing_fault(std::span<const std::uint8_t> ahead, std::uint64_t offset) {
    if (ahead.size() < record_header_bytes)
        return format_message(msg::header_cut_short, ull{offset},
                              static_cast<unsigned>(ahead.size()));
    unsigned length = ahead[2];
    if (length == 0) return format_message(msg::length_zero, ull{offset});
    if (length > max_length_byte)
        return format_message(msg::length_too_large, ull{offset}, length,
                              unsigned{max_length_byte});
    // The length counts the body and the terminator: length 5 puts the terminator at index 7. The
    // largest index that gets here, 2 + 253 = 255, lies within check_lookahead, so a view too
    // short for it means that the input has ended.
    std::size_t terminator = record_header_bytes - 1 + length;
    if (terminator >= ahead.size())
        return format_message(msg::body_cut_short, ull{offset}, length, ull{offset + ahead.size()});
    if (ahead[terminator] != record_terminator)
        return format_message(msg::no_terminator, ull{offset}, ull{offset + terminator}, length,
                              unsigned{ahead[terminator]});
    return {};
}

}  // namespace

Step check_next(std::span<const std::uint8_t> ahead, std::uint64_t offset, unsigned previous_line) {
    if (ahead.empty()) return fault(format_message(msg::no_end_marker, ull{offset}));
    if (ahead[0] == end_marker) {
        Step step;
        step.kind = StepKind::end_marker;
        step.size = 1;
        if (ahead.size() > 1) {
            step.kind = StepKind::early_end_marker;
            step.fault = format_message(msg::after_end_marker, ull{offset});
        }
        return step;
    }
    if (std::string text = framing_fault(ahead, offset); !text.empty()) return fault(text);
    unsigned line = ahead[0] * 256u + ahead[1];
    if (line == 0) return fault(format_message(msg::line_zero, ull{offset}));
    if (line <= previous_line)
        return fault(format_message(msg::not_rising, ull{offset}, line, previous_line));
    Step step;
    step.kind = StepKind::record;
    step.size = record_header_bytes + ahead[2];
    step.line = line;
    return step;
}

std::span<const std::uint8_t> ImageWindow::ahead() {
    if (end_ - begin_ < check_lookahead && !reader_.ended()) {
        // The unread bytes move to the front to make room behind them, so a span from an earlier
        // call no longer shows the same bytes. It must be memmove because the two ranges can
        // overlap.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        end_ += reader_.read(buffer_.data() + end_, buffer_.size() - end_);
    }
    return {buffer_.data() + begin_, end_ - begin_};
}

// count must not exceed the size of the current view, or end_ - begin_ wraps around.
void ImageWindow::take(std::size_t count) {
    begin_ += count;
    offset_ += count;
}

}  // namespace quillet::list
