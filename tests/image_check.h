// Checks that an image keeps the rules every image must keep, whatever the
// source was: records of 4 to 256 bytes, a length byte that counts the body
// and the terminator, 0x0D last, no line feed in a body, line numbers from 1
// to 65279 rising strictly, and the end marker 0xFF exactly once, last, in a
// complete image. Shared by the end-to-end tests and the fuzz targets; the
// limits are written out here rather than taken from the converter, so that
// a wrong constant there cannot make its own check pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quillet::check {

/// What is wrong with one record, or "" when it is well formed.
inline std::string record_fault(std::span<const std::uint8_t> record) {
    if (record.size() < 4) return "record of " + std::to_string(record.size()) + " bytes";
    if (record.size() > 256) return "record of " + std::to_string(record.size()) + " bytes";
    unsigned number = record[0] * 256u + record[1];
    if (number < 1 || number > 65279) return "line number " + std::to_string(number);
    if (record[2] != record.size() - 3)
        return "length byte " + std::to_string(record[2]) + " in a record of " +
               std::to_string(record.size()) + " bytes";
    if (record.back() != 0x0D) return "record does not end in 0x0D";
    for (std::size_t k = 3; k + 1 < record.size(); ++k) {
        if (record[k] == 0x0A) return "line feed in the body at " + std::to_string(k);
    }
    return "";
}

/// What is wrong with an image, or "". A complete image ends in the end
/// marker; one broken off by a line error holds whole records and no marker.
/// Every line of an image was read in text mode, which turns each carriage
/// return into a line end, so no body holds 0x0D either.
inline std::string image_fault(std::span<const std::uint8_t> image, bool complete) {
    std::size_t at = 0;
    unsigned previous = 0;
    while (at < image.size() && image[at] != 0xFF) {
        std::string where = "record at " + std::to_string(at) + ": ";
        if (image.size() - at < 3) return where + "cut short";
        std::size_t size = image[at + 2] + 3u;
        if (size > image.size() - at) return where + "runs past the end";
        std::span<const std::uint8_t> record = image.subspan(at, size);
        if (std::string fault = record_fault(record); !fault.empty()) return where + fault;
        for (std::size_t k = 3; k + 1 < size; ++k) {
            if (record[k] == 0x0D) return where + "carriage return in the body";
        }
        unsigned number = record[0] * 256u + record[1];
        if (number <= previous) return where + "line number does not rise";
        previous = number;
        at += size;
    }
    if (!complete) return at == image.size() ? "" : "end marker in a broken-off image";
    if (at == image.size()) return "no end marker";
    if (at + 1 != image.size()) return "bytes after the end marker";
    return "";
}

}  // namespace quillet::check
