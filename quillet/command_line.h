// The command line: the arguments joined into one upper-case text, the
// switches found in it by plain substring search anywhere (also inside a
// file name, but for the quiet switch, which ends a word) and taken out, then
// the usage text or the echo line. Each argument ends in argument_end, so that
// the names are later split only where an argument ended. A copy of the text
// as typed goes through the same edits, for the search of the files.
#pragma once

#include <string>
#include <string_view>

#include "quillet/run_state.h"

namespace quillet {

/// The blank that joins two arguments, told apart from a blank typed inside
/// one: no argument can hold a zero byte. It counts as whitespace wherever the
/// switches look for whitespace, and the echo line shows it as a blank.
inline constexpr char argument_end = '\0';

/// What the command line asks for: "--help" or "--version" as its one
/// argument, spelled exactly so; anything else is a conversion.
enum class Asked { conversion, help, version };
Asked asked_for(const RunState& st);

/// The usage text alone, or the version, on standard output: done, or
/// file_error when standard output does not take it.
ExitStatus answer(const RunState& st, Asked asked);

/// All steps below, in order.
void read_command_line(RunState& st);

void join_arguments(RunState& st);
void upper_case(std::string& text);
/// "/?", "/H", "-?" or "-H": drops everything up to the switch.
void take_help_switch(RunState& st);
/// "/PC:" or "-PC:": sets pc_type and deletes the switch word.
void take_model_switch(RunState& st);
/// "/Q" where a word ends after it: silences every message and cuts the
/// text at the switch.
void take_quiet_switch(RunState& st);
void write_usage_and_echo(const RunState& st);

/// The joined command line as it is shown: a blank where an argument ended.
std::string shown_as_typed(std::string_view text);

/// The last part of a path: what follows its last backslash or slash (the
/// program's name, or the file's name without its directories).
std::string_view last_path_part(std::string_view path);

/// The model number after "/PC:": blanks, tabs and argument ends skipped, an
/// optional sign, then digits. A number too large for a model comes out as one that is not
/// 1500, never wrapped around to it.
long long parse_model_number(std::string_view text);

/// Blank, tab, line feed, vertical tab, form feed, carriage return, or the
/// end of an argument.
bool is_whitespace(char c);

}  // namespace quillet
