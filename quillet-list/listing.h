// Listing a record as a line of BASIC text: the line number, a blank, then
// the body with each keyword code written as its keyword and string constants
// and remarks exactly as stored. Each line is checked by converting it again;
// when the readable form would not give back the very same record, or would
// be longer than the converter reads, the shortest form that does is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillet::list {

struct ListedLine {
    std::string text;    // without a line end
    bool converts_back;  // quillet turns `text` into the very same record
};

/// The listing line of a checked record (header, body and terminator). A
/// record no source line gives (a lower-case letter or a blank outside a
/// string, an unclosed string, a byte that ends a source line) is listed in
/// the readable form all the same, its bytes as stored.
ListedLine list_record(std::span<const std::uint8_t> record);

/// The readable form: keywords set apart by blanks as the machine lists
/// them, and a blank wherever text would otherwise run together into a
/// different keyword.
std::string readable_line(unsigned number, std::span<const std::uint8_t> body);

/// True when the converter, reading `line` from a source file, turns it into
/// exactly `record`.
bool converts_to(std::string_view line, std::span<const std::uint8_t> record);

}  // namespace quillet::list
