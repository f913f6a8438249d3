// How the PC-1500 itself reads a keyword typed short, with a period: `P.`
// for PRINT, `GOS.` for GOSUB. quillet stores the letters and the period as
// they stand; the machine, reading the same line typed in, stores the
// keyword. The analysis tells where the two differ, and writes the
// keyword's name in place of its abbreviation when asked.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tools/keyword_table.h"

namespace quillet::analysis {

/// An abbreviation, by its places in the text that was read: its first
/// letter up to and with its period.
struct Abbreviation {
    std::size_t begin = 0;
    std::size_t end = 0;
    TokenCode code = 0;  // the keyword the machine stores for it
};

/// Every abbreviation the machine finds in `statement`, a line's text after
/// its number as written, by places in it; appended to `found`. The machine
/// searches its own table and then those of every module that can be
/// attached (CMT, MGP, LPRT, COM), each entry in the order it stores them,
/// and takes the first entry whose name the letters typed begin.
void find_abbreviations(std::string_view statement, std::vector<Abbreviation>& found);

}  // namespace quillet::analysis
