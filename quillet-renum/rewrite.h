// The renumbered program: the bytes of the source copied to the output as
// they are, but for the digits of line numbers and references, which get
// the new numbers; and what is found on the way reported, line by line.
#pragma once

#include <cstdio>
#include <string>

#include "platform/buffered_output.h"
#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// Writes the renumbered program to `out`, reporting every reference to a
/// missing line and every computed target; false when a write failed, and
/// out.error() says why.
bool write_program(RenumState& st, platform::BufferedOutput& out);

/// For --check: reports every reference to a missing line, every computed
/// target and every label no line defines, counted in st.findings.
void report_findings(RenumState& st);

}  // namespace quillet::renum
