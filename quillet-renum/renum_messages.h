// Every text quillet-renum writes. A message about the program names the
// file, the line of the text file (from 1) and the program line.
#pragma once

namespace quillet::renum::msg {

inline constexpr char program[] = "quillet-renum";
inline constexpr char usage[] =
    "usage: quillet-renum [--start N] [--step N] [--from LINE] [--to LINE] [-o FILE | --in-place]"
    " SOURCE\n"
    "       quillet-renum --check SOURCE\n";
// Starts with a line end, so it reads on after the usage text with a blank line between. Its one
// placeholder takes the highest line number; used as a format, a literal percent sign added here
// would have to be doubled.
inline constexpr char help[] =
    "\n"
    "Renumbers a PC-1500 BASIC program text and every line reference in it:\n"
    "the targets of GOTO, GOSUB, RESTORE, RUN, LIST and LLIST, a number after\n"
    "THEN, and a number compared with ERL. Everything else of the text stays\n"
    "as it is, byte for byte. Converting the result with quillet gives the\n"
    "image of the original, with the new numbers.\n"
    "\n"
    "  --start N     the first new number (default 10, or LINE with --from)\n"
    "  --step N      how much each line's number is above the one before (10)\n"
    "  --from LINE   lines numbered below LINE keep their numbers\n"
    "  --to LINE     lines numbered above LINE keep their numbers; the last\n"
    "                line renumbered must stay below the first of them\n"
    "  -o FILE       write the program to FILE instead of standard output\n"
    "                (- is standard output)\n"
    "  --in-place    write the program back into SOURCE\n"
    "  --check       renumber nothing: report every reference to a missing\n"
    "                line, every computed target and every undefined label\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "N and LINE are whole numbers from 1 to %u. SOURCE is a file name, or -\n"
    "for standard input.\n"
    "\n"
    "Exit status: 0 renumbered (references to missing lines and computed\n"
    "targets are reported and left as written), or --check found nothing; 1 the\n"
    "program cannot be renumbered, or --check found something; 2 the command\n"
    "line is wrong, or a file cannot be read or written.\n";
inline constexpr char version[] = "quillet-renum %s\n";

// The command line.
inline constexpr char bad_number[] =
    "quillet-renum: %s takes a whole number from 1 to %u, not %s\n";
inline constexpr char no_source[] = "quillet-renum: no source given\n";
inline constexpr char second_source[] = "quillet-renum: one source at a time, not also %s\n";
inline constexpr char output_twice[] =
    "quillet-renum: -o and --in-place name two places for one program\n";
inline constexpr char in_place_stdin[] =
    "quillet-renum: --in-place cannot write back to standard input\n";
inline constexpr char check_alone[] = "quillet-renum: --check takes only the source, not %s\n";
// The --to value comes first, then --from; both are unsigned, so swapped arguments would compile
// and state the opposite.
inline constexpr char to_below_from[] = "quillet-renum: --to %u is below --from %u\n";

// Files.
inline constexpr char cannot_read[] = "quillet-renum: %s: cannot read: %s\n";
inline constexpr char cannot_read_standard_input[] =
    "quillet-renum: cannot read standard input: %s\n";
inline constexpr char too_large[] =
    "quillet-renum: %s: larger than %zu MiB, more than any program\n";
inline constexpr char cannot_write[] = "quillet-renum: %s: cannot write: %s\n";
inline constexpr char cannot_make_file[] = "quillet-renum: %s: cannot make a file here: %s\n";
inline constexpr char cannot_write_output[] = "quillet-renum: cannot write the output: %s\n";

// Why a program cannot be renumbered: "quillet-renum: FILE:N: ", or
// "quillet-renum: FILE: " for the whole source, and one of these (or the
// line library's utf16_text) with a line end.
inline constexpr char where[] = "quillet-renum: %s:%llu: ";
inline constexpr char where_source[] = "quillet-renum: %s: ";
inline constexpr char not_rising[] = "line %u is not above line %u before it";
inline constexpr char above_range[] = "line number %.*s is above %u";
inline constexpr char line_too_long[] = "the line after line %u is longer than %u characters";
inline constexpr char first_line_too_long[] = "the first line is longer than %u characters";
inline constexpr char record_too_long[] = "line %u takes more than %u bytes once converted";
inline constexpr char zero_byte[] = "line %u holds a zero byte";
inline constexpr char passes_top[] = "line %u would become line %llu, above %u";
// A line that would grow too long names its new number only when it has one.
inline constexpr char grows_too_long[] = "line %u would be %u characters long, more than %u";
inline constexpr char grows_too_long_as[] =
    "line %u would be %u characters long as line %u, more than %u";
inline constexpr char grows_too_large[] = "line %u would take %u bytes converted, more than %u";
inline constexpr char grows_too_large_as[] =
    "line %u would take %u bytes converted as line %u, more than %u";
inline constexpr char start_not_above_kept[] =
    "line %u keeps its number, and --start %u is not above it";
inline constexpr char not_below_kept[] =
    "line %u would become %u, not below line %u, which keeps its number";
// New numbers of another length move the bytes that tell UTF-16 text.
inline constexpr char becomes_utf16[] =
    "the renumbered text would read as UTF-16, which quillet refuses";

// What is reported about a reference, after "quillet-renum: FILE:N: line L: QUOTE: "
// (or the line library's missing_line).
inline constexpr char computed[] = "a computed target";
inline constexpr char label_missing[] = "no line defines this label";
// Begins with a blank because it continues another message. In 40: "UHR" the string follows the
// colon, so defined_label does not find it.
inline constexpr char label_after_colon[] = " (line %u has it after a colon, where it is no label)";
inline constexpr char left_as_written[] = ", left as written";

}  // namespace quillet::renum::msg
