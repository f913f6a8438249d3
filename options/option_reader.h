// A command line in the GNU style, read once for quillet-list, quillet-renum
// and quillet-lsp: options spelled out ("--dump"), a value after "=" or as
// the next argument ("--start=20", "--start 20"), a short option's value run
// on or next ("-oFILE", "-o FILE"), "--" before names that begin with "-",
// and "-" a name like any other. Every program takes --help and --version;
// each gives the table of its other options, its name and its usage.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quillet::options {

/// Whether an option takes a value, and whether that may be empty.
enum class Value { none, any, not_empty };

/// An option a program takes: its name as typed, the program's own code for
/// it, and its value.
struct Option {
    std::string_view name;  // "--dump"; a short option is "-o"
    int code = 0;
    Value value = Value::none;
};

/// An option of the table or a name, as the reader hands it on.
struct Argument {
    const Option* option = nullptr;  // null for a name
    std::string_view text;           // the argument as given; a name is this
    std::string_view value;          // an option's value
};

/// One program's command line, and what it says when the line is wrong.
struct CommandLine {
    int argc;
    const char* const* argv;  // argv[0] is the program
    std::span<const Option> options;
    const char* program;  // the name the messages begin with
    const char* usage;    // written after what is wrong
    std::FILE* err;
};

/// How reading ended: every argument taken, --help or --version met, or the
/// line refused (what is wrong and the usage written).
enum class Reading { taken, help, version, refused };

/// The program's part: it takes one option or name, or says in
/// `what_is_wrong`, a whole line, why not.
using Take = std::function<bool(const Argument& argument, std::string* what_is_wrong)>;

/// Reads the arguments in order and hands each option and each name to
/// `take`. Stops at --help or --version, whatever follows, and at the first
/// argument that is wrong: an unknown option, an option without its value,
/// or one that `take` refuses.
Reading read_command_line(const CommandLine& line, const Take& take);

/// Writes what is wrong and the usage, for a fault the program finds in the
/// command line as a whole.
void refuse(const CommandLine& line, const std::string& what_is_wrong);

}  // namespace quillet::options
