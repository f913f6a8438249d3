// The survey of the source: every line converted as quillet converts it, so
// that a program quillet would refuse is refused here too; each program
// line's number and targets written down as marks, with where they stand in
// the file.
#pragma once

#include "line_conversion/line_framing.h"
#include "quillet-renum/renum_state.h"

namespace quillet::renum {

/// Surveys st.source into st.marks, st.present and st.labels. Refused when
/// it is UTF-16 text, and at the first line quillet would not convert, with
/// st.refusal saying what is wrong with it.
ExitStatus survey_source(RenumState& st);

/// quillet-renum's words for a line quillet would refuse, with the limits.
extern const LineErrorTexts line_texts;

/// Refuses the program: st.refusal gets the line of the text file and the
/// text a printf format makes.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
ExitStatus
refuse(RenumState& st, unsigned long long text_line, const char* format, ...);

/// Writes "quillet-renum: FILE:N: " and the rest, as a printf format makes it.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void say_at(const RenumState& st, unsigned long long text_line, const char* format, ...);

}  // namespace quillet::renum
