// The new numbers: lines below --from and above --to keep theirs, the
// others get START, START + STEP and so on; and the checks that the
// renumbered program still converts: no number above 65279, numbers rising
// past the kept lines and staying below those after them, and no line grown
// past what quillet reads or what a record holds.
#pragma once

#include <cstdint>

#include "renumbering/renumbering.h"

namespace quillet::renumbering {

/// Gives every line in st.numbers its new number in st.new_numbers.
void number_lines(RenumberingState& st);

/// True when the line numbered `line` keeps its number.
bool keeps_number(const Options& options, unsigned line);

/// False, at the first line where it shows, for a program that would not
/// convert once renumbered, with st.refusal saying why; st.marks is read
/// through when the numbers do not fit.
bool check_new_numbers(RenumberingState& st);

/// How many digits `number` is written with.
unsigned decimal_digits(std::uint64_t number);

}  // namespace quillet::renumbering
