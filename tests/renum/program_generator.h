// Seeded programs full of line references of every kind, for the tests of
// quillet-renum: GOTO, GOSUB and LLIST lists, RESTORE, RUN, LIST, THEN and
// ERL, with blanks and leading zeros in the digits, keywords run together
// and in lower case; computed targets and labels; references to missing
// lines; lookalikes in strings, remarks and DATA; unnumbered lines and lines
// numbered 0; every kind of line end, and bytes after a Ctrl-Z.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::renum::test {

class ProgramGenerator {
  public:
    explicit ProgramGenerator(std::uint32_t seed) : state_(seed * 2654435761u + 7) {}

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

    std::uint64_t state_;
    std::vector<unsigned> numbers_;  // of the program being made
};

}  // namespace quillet::renum::test
