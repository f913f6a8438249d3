// The renumbered program written: the bytes of the source copied to the
// output as they are, but for the digits that get new numbers; and what is
// found on the way reported, line by line.
#pragma once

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

/// Writes "quillet-renum: FILE:N: " and the rest, as a printf format makes it.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void say_at(const RenumState& st, unsigned long long text_line, const char* format, ...);

}  // namespace quillet::renum
