/*
 * Judges one record at the front of a byte span, framing first and line number second, so the
 * number is read only from a complete header. The first fault found is the one reported.
 */
#include "line_conversion/image_records.h"

namespace quillet {

namespace {

RecordCheck faulty(RecordFault fault) {
    RecordCheck check;
    check.fault = fault;
    return check;
}

// The framing of the record: header, length byte and terminator.
RecordFault framing_fault(std::span<const std::uint8_t> ahead) {
    if (ahead.size() < record_header_bytes) return RecordFault::header_cut_short;
    unsigned length = ahead[2];
    if (length == 0) return RecordFault::length_zero;
    if (length > max_length_byte) return RecordFault::length_too_large;
    // Length 1 means an empty body with the terminator at index 3; length 253 puts it at index
    // 255, for a record of 256 bytes.
    std::size_t terminator = record_header_bytes - 1 + length;
    if (terminator >= ahead.size()) return RecordFault::body_cut_short;
    if (ahead[terminator] != record_terminator) return RecordFault::no_terminator;
    return RecordFault::none;
}

}  // namespace

RecordCheck check_record(std::span<const std::uint8_t> ahead, unsigned previous_line) {
    if (RecordFault fault = framing_fault(ahead); fault != RecordFault::none) return faulty(fault);
    unsigned line = ahead[0] * 256u + ahead[1];
    // Tested before the order, since 0 would otherwise count as not_rising even in the first
    // record.
    if (line == 0) return faulty(RecordFault::line_zero);
    if (line <= previous_line) return faulty(RecordFault::not_rising);
    RecordCheck check;
    check.size = record_header_bytes + ahead[2];
    check.line = line;
    return check;
}

}  // namespace quillet
