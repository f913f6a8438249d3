// The survey of a program: every line converted as quillet converts it, so
// that a program quillet would refuse is refused here too; each program
// line's number and targets written down as marks, with where they stand in
// the text.
#pragma once

#include "line_conversion/line_framing.h"
#include "renumbering/renumbering.h"

namespace quillet::renumbering {

/// The renumbering's words for a line quillet would refuse, with the limits.
extern const LineErrorTexts line_texts;

/// Refuses the program: st.refusal gets the line of the text and the text a
/// printf format makes. Returns false, for a phase to return in turn.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
bool refuse(RenumberingState& st, unsigned long long text_line, const char* format, ...);

}  // namespace quillet::renumbering
