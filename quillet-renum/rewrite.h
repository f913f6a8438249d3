// The renumbered program: the bytes of the source copied to the output as
// they are, but for the digits of line numbers and references, which get
// the new numbers; and what is found on the way reported, line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/buffered_output.h"
#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// A number of the renumbered program in place of one of the source: from
/// `offset`, `length` bytes of the source become the digits of `number`.
struct NewNumber {
    std::uint64_t offset = 0;
    std::size_t length = 0;
    std::uint32_t number = 0;
};

/// The new numbers of a program that may be renumbered, in the order of
/// the source, read from st.marks; with `report`, every reference to a
/// missing line and every computed target is reported on the way, as
/// quillet-renum reports what it leaves as written.
class NewNumbers {
  public:
    NewNumbers(RenumState& st, bool report) : st_(st), report_(report) {}
    /// The next one; false after the last.
    bool next(NewNumber& number);

  private:
    RenumState& st_;
    bool report_;
    ReadMark read_;
};

/// The first `count` bytes of the renumbered program, or all of it when it
/// is shorter; st.marks are read from their start and left there again.
std::string renumbered_start(RenumState& st, std::size_t count);

/// Writes the renumbered program to `out`, reporting every reference to a
/// missing line and every computed target; false when a write failed, and
/// out.error() says why.
bool write_program(RenumState& st, platform::BufferedOutput& out);

/// For --check: reports every reference to a missing line, every computed
/// target and every label no line defines, counted in st.findings.
void report_findings(RenumState& st);

}  // namespace quillet::renum
