/*
 * Surveys a program, numbers its lines and checks the result, each step using what the last left
 * in the shared state.
 */
#include "renumbering/renumbering.h"

#include "line_conversion/source_text.h"
#include "renumbering/new_numbers.h"
#include "renumbering/numbering.h"
#include "renumbering/renumbering_messages.h"
#include "renumbering/survey.h"

namespace quillet::renumbering {

bool renumber(RenumberingState& st) {
    if (!survey(st)) return false;
    number_lines(st);
    if (!check_new_numbers(st)) return false;
    // Tested only after numbering, since new number lengths shift the sampled bytes; 0 stands for
    // the whole program.
    if (starts_as_utf16(renumbered_start(st, utf16_sample_bytes)))
        return refuse(st, 0, "%s", msg::becomes_utf16);
    st.marks.rewind();
    return true;
}

}  // namespace quillet::renumbering
