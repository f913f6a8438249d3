// The line references of a program read from its image, for the tests of
// quillet-renum: what a record body holds after GOTO, GOSUB, RESTORE, RUN,
// LIST and LLIST, after THEN, and compared with ERL on either side. It knows
// nothing of the renumberer's code and reads records, not text, so that a
// test that holds the renumberer to it can fail.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillet::oracle {

using Record = std::vector<std::uint8_t>;

/// A plain number in a body: its digits, and the line it names (0 when it
/// is above every line number).
struct BodyReference {
    std::size_t begin = 0;
    std::size_t end = 0;
    unsigned number = 0;
};

/// The references in a record's body (the bytes between the length byte
/// and the terminator), in order.
std::vector<BodyReference> references_in_body(std::span<const std::uint8_t> body);

struct Renumbering {
    unsigned start = 10;
    unsigned step = 10;
    unsigned from = 0;  // lines below it keep their numbers
    unsigned to = 0;    // lines above it keep theirs; 0: none does
};

/// The records of an image split off; the end marker is not among them.
std::vector<Record> records_of(std::span<const std::uint8_t> image);

/// The records as they must be once the program is renumbered: each line
/// number, and each reference to a line of the program, given its new number.
std::vector<Record> mapped_records(const std::vector<Record>& records, Renumbering how);

/// True when a reference to a line the program does not have names a number
/// that one of its lines gets: a second renumbering then finds that line
/// there and writes its number anew, so only then may it change the text.
bool missing_line_gets_found(const std::vector<Record>& records, Renumbering how);

}  // namespace quillet::oracle
