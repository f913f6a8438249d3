/*
 * Decides what stands at one offset of an image and words the fault when it is unsound. check_next
 * settles the cases that are not records, an image that has run out and an end marker, and leaves
 * the rest to check_record, whose fault record_fault_text turns into a message. No state is kept
 * between calls, so the caller brings the offset and the last line number each time.
 */
#include "quillet-list/image_check.h"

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

// The words for what is wrong with the record at `offset`.
std::string record_fault_text(const RecordCheck& check, std::span<const std::uint8_t> ahead,
                              std::uint64_t offset, unsigned previous_line) {
    unsigned length = ahead.size() > 2 ? ahead[2] : 0;
    // The length counts the terminator but not the header: with length 5 the header is bytes 0 to
    // 2 and the terminator is byte 2 + 5 = 7.
    std::size_t terminator = record_header_bytes - 1 + length;
    switch (check.fault) {
        case RecordFault::header_cut_short:
            return format_message(msg::header_cut_short, ull{offset},
                                  static_cast<unsigned>(ahead.size()));
        case RecordFault::length_zero:
            return format_message(msg::length_zero, ull{offset});
        case RecordFault::length_too_large:
            return format_message(msg::length_too_large, ull{offset}, length,
                                  unsigned{max_length_byte});
        case RecordFault::body_cut_short:
            return format_message(msg::body_cut_short, ull{offset}, length,
                                  ull{offset + ahead.size()});
        case RecordFault::no_terminator:
            return format_message(msg::no_terminator, ull{offset}, ull{offset + terminator}, length,
                                  unsigned{ahead[terminator]});
        case RecordFault::line_zero:
            return format_message(msg::line_zero, ull{offset});
        case RecordFault::not_rising:
            return format_message(msg::not_rising, ull{offset}, ahead[0] * 256u + ahead[1],
                                  previous_line);
        case RecordFault::none:
            break;
    }
    return {};
}

}  // namespace

Step check_next(std::span<const std::uint8_t> ahead, std::uint64_t offset, unsigned previous_line) {
    if (ahead.empty()) return fault(format_message(msg::no_end_marker, ull{offset}));
    // Tested before check_record, which would take this byte for the high byte of a line number.
    if (ahead[0] == end_marker) {
        Step step;
        step.kind = StepKind::end_marker;
        step.size = 1;
        // The kind is not fault although a text is set, and size stays 1, so the surplus bytes
        // begin at offset + 1.
        if (ahead.size() > 1) {
            step.kind = StepKind::early_end_marker;
            step.fault = format_message(msg::after_end_marker, ull{offset});
        }
        return step;
    }
    RecordCheck check = check_record(ahead, previous_line);
    if (check.fault != RecordFault::none)
        return fault(record_fault_text(check, ahead, offset, previous_line));
    Step step;
    step.kind = StepKind::record;
    step.size = check.size;
    step.line = check.line;
    return step;
}

}  // namespace quillet::list
