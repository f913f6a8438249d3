// Seeded programs full of line references of every kind, for the tests of
// quillet-renum: GOTO, GOSUB and LLIST lists, RESTORE, RUN, LIST, THEN and
// ERL, with blanks and leading zeros in the digits, keywords run together
// and in lower case; computed targets and labels; references to missing
// lines; lookalikes in strings, remarks and DATA; unnumbered lines and lines
// numbered 0; every kind of line end, and bytes after a Ctrl-Z. Asked to,
// it also writes tabs where blanks may stand, ERL compared by every
// comparison, with the number on either side, a byte-order mark in front,
// and zero bytes in lines that quillet skips and after a Ctrl-Z.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::renum::test {

class ProgramGenerator {
  public:
    /// The same seed gives the same program; with `tabs_and_erl` false, the
    /// one it always gave.
    explicit ProgramGenerator(std::uint32_t seed, bool tabs_and_erl = false)
        : state_(seed * 2654435761u + 7), tabs_and_erl_(tabs_and_erl) {}

    /// A whole program text that quillet converts.
    std::string program();

    /// A number below n.
    unsigned below(unsigned n);

  private:
    std::string statement();
    std::string reference();
    std::string digits(unsigned number);
    std::string keyword(const char* name);
    std::string line_end();
    std::string computed();
    std::string lookalike();
    std::string blank();
    std::string comparison();
    std::string erl_statement();
    std::string zero_byte_line();

    std::uint64_t state_;
    bool tabs_and_erl_;
    std::vector<unsigned> numbers_;  // of the program being made
};

}  // namespace quillet::renum::test
