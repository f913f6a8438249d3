// Every text quillet-lsp writes of its own; what it says of a program comes
// from the analysis.
#pragma once

namespace quillet::lsp::msg {

// Holds the program's own texts as constant character arrays, so that wording is changed in one
// place. Those with a % are printf formats: the arguments at each call must match them in number,
// order and type, and a change to a format needs the same change where it is used.
inline constexpr char program[] = "quillet-lsp";
inline constexpr char usage[] =
    "usage: quillet-lsp                  (a language server on standard input and output)\n"
    "       quillet-lsp --check FILE...\n";
// Begins with an empty line, which sets it off when it is printed after usage. The statuses it
// lists must agree with ExitStatus.
inline constexpr char help[] =
    "\n"
    "Speaks the Language Server Protocol on standard input and output: an\n"
    "editor sees each line of a PC-1500 BASIC program as quillet reads it,\n"
    "with every line that quillet would refuse or leave out, every reference\n"
    "to a missing line, where keywords run together, and edits that renumber,\n"
    "rename a line or lay the program out in the machine's own way.\n"
    "\n"
    "  --check FILE...  judge the files (- is standard input) and print each\n"
    "                   finding as FILE:LINE:COLUMN: error|warning|note: MESSAGE\n"
    "  --stdio          speak on standard input and output, as without it\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: the server 0 after shutdown and exit, 1 otherwise; --check 0\n"
    "when there is no error or warning, 1 when there is, 2 when a file cannot\n"
    "be read or the command line is wrong.\n";
inline constexpr char version[] = "quillet-lsp %s\n";

inline constexpr char no_files[] = "quillet-lsp: --check needs a file\n";
inline constexpr char unexpected_argument[] = "quillet-lsp: %s: only --check takes files\n";
// Takes the file's name first, then the reason.
inline constexpr char cannot_read[] = "quillet-lsp: %s: cannot read: %s\n";
// Has no place for a name, so it takes the reason alone, unlike cannot_read.
inline constexpr char cannot_read_standard_input[] =
    "quillet-lsp: cannot read standard input: %s\n";
// %zu needs a std::size_t, and the limit must be given in MiB, not in bytes.
inline constexpr char too_large[] = "quillet-lsp: %s: larger than %zu MiB, more than any program\n";
// What --check calls standard input, given as "-".
inline constexpr char standard_input_name[] = "(standard input)";
// The argument is the start of the sentence, so it should be a clause without a full stop.
inline constexpr char lost_stream[] = "quillet-lsp: %s; the messages cannot be followed\n";
inline constexpr char cannot_write[] = "quillet-lsp: cannot write the output: %s\n";

// --check: FILE:LINE:COLUMN: SEVERITY: MESSAGE
inline constexpr char finding[] = "%s:%llu:%llu: %s: %s\n";

}  // namespace quillet::lsp::msg
