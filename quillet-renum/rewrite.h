// The renumbered program: the bytes of the source copied to the output as
// they are, but for the digits of line numbers and references, which get
// the new numbers; and what is found on the way reported, line by line.
#pragma once

#include <cstdio>
#include <string>

#include "quillet-renum/renum_state.h"

namespace quillet::renum {

enum class Written {
    whole,
    output_failed,  // a write failed
};

/// Writes the renumbered program to `out`, reporting every reference to a
/// missing line and every computed target; *reason says why it failed.
Written write_program(RenumState& st, std::FILE* out, std::string* reason);

/// For --check: reports every reference to a missing line, every computed
/// target and every label no line defines, counted in st.findings.
void report_findings(RenumState& st);

}  // namespace quillet::renum
