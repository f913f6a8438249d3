/*
 * Runs read_command_line over a table of command lines and compares three things for each: the
 * arguments handed to the callback, how the reading ended, and what was written to the error
 * stream. The helper read turns the callback's arguments into one string, so order, values and the
 * stopping point show in a single comparison. The error stream is a scratch file that is read back
 * after the call.
 */
#include "options/option_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scratch_stream.h"

namespace quillet::options {
namespace {

// A table with each kind of option; "bad" is a name the program refuses.
constexpr Option table[] = {
    {"--flag", 1},
    {"--value", 2, Value::any},
    {"--name", 3, Value::not_empty},
    {"-o", 4, Value::not_empty},
};

// Given to the reader as its usage text and also used by wrong, so the expected and the real
// output cannot drift apart.
const std::string usage = "usage: prog [--flag] [--value V] [--name N] [-o FILE] NAME...\n";

// The whole error output expected of a refused command line: one line with the program's name and
// the fault, then the usage. For example, "-o needs a value" becomes "prog: -o needs a value", a
// line end and the usage line.
std::string wrong(const std::string& what) {
    return "prog: " + what + "\n" + usage;
}

/// What one command line came to: each argument as handed on ("--value(20)"
/// for an option and its value, "[x]" for a name), how the reading ended,
/// and what it wrote.
struct Read {
    // Arguments accepted before a stop stay in here, so "a --value" with its value missing still
    // leaves "[a]".
    std::string taken;
    Reading reading;
    std::string err;
};

// Takes args by value because the program's name is put in front, as in a real argv.
Read read(std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<const char*> argv;
    // These pointers lead into the strings of args, so args must not be changed from here until
    // the reading is over.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // The closing null follows the convention for argv and is not in the count, which is taken
    // from args.
    argv.push_back(nullptr);
    std::FILE* err = test::scratch_stream();
    CommandLine line{static_cast<int>(args.size()), argv.data(), table, "prog", usage.c_str(), err};
    Read result;
    // The callback runs during the call and adds to result.taken; the reading itself is stored
    // only once the call returns.
    result.reading = read_command_line(line, [&](const Argument& arg, std::string* what_is_wrong) {
        // Only a name is refused here. As the value of an option, "bad" would be taken like any
        // other text.
        if (arg.option == nullptr && arg.text == "bad") {
            *what_is_wrong = "prog: bad name bad\n";
            return false;
        }
        // Even an empty name adds "[]", so an empty string here means that nothing was taken yet
        // and no blank is due.
        if (!result.taken.empty()) result.taken += ' ';
        if (arg.option == nullptr) {
            result.taken += "[" + std::string(arg.text) + "]";
        } else if (arg.option->value == Value::none) {
            // A flag gets no parentheses, which keeps it apart from an option with an empty value,
            // written as "--value()".
            result.taken += std::string(arg.option->name);
        } else {
            result.taken += std::string(arg.option->name) + "(" + std::string(arg.value) + ")";
        }
        return true;
    });
    // What was written must be flushed and the position set back before the same stream can be
    // read.
    std::fflush(err);
    std::rewind(err);
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(err)) != EOF;) result.err += static_cast<char>(c);
    std::fclose(err);
    return result;
}

struct Case {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> args;
    const char* taken;
    Reading reading;
    std::string err;
};

class Reader : public testing::TestWithParam<Case> {};

TEST_P(Reader, HandsOnEachArgumentAndStopsWhereItShould) {
    const Case& c = GetParam();
    Read got = read(c.args);
    EXPECT_EQ(got.taken, c.taken);
    EXPECT_EQ(got.reading, c.reading);
    EXPECT_EQ(got.err, c.err);
}

// The cases pin down the splitting rules. After a short option the rest of the argument is the
// value, so "-o=F" gives "=F", while a long one splits at the first equals sign, so "--value=a=b"
// gives "a=b". Arguments are judged in order: "--version --value" ends at the version and the
// missing value goes unreported, but "--bogus --help" is refused.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Reader,
    testing::Values(
        Case{"nothing", {}, "", Reading::taken, ""},
        Case{"names_and_a_flag_in_order",
             {"a", "--flag", "b"},
             "[a] --flag [b]",
             Reading::taken,
             ""},
        Case{"dash_and_empty_are_names", {"-", ""}, "[-] []", Reading::taken, ""},
        Case{"value_after_equals", {"--value=20"}, "--value(20)", Reading::taken, ""},
        Case{"value_as_next_argument",
             {"--value", "20", "a"},
             "--value(20) [a]",
             Reading::taken,
             ""},
        Case{"empty_value_after_equals", {"--value="}, "--value()", Reading::taken, ""},
        Case{"empty_next_argument_as_value", {"--value", ""}, "--value()", Reading::taken, ""},
        Case{"second_equals_is_in_the_value", {"--value=a=b"}, "--value(a=b)", Reading::taken, ""},
        Case{"next_argument_is_the_value_whatever_it_looks_like",
             {"--value", "--help", "-o", "--", "--flag"},
             "--value(--help) -o(--) --flag",
             Reading::taken,
             ""},
        Case{"short_value_run_on",
             {"-oFILE", "-o=F", "-o", "-"},
             "-o(FILE) -o(=F) -o(-)",
             Reading::taken,
             ""},
        Case{"double_dash_ends_the_options",
             {"--flag", "--", "--flag", "--", "-x", "--help", "-"},
             "--flag [--flag] [--] [-x] [--help] [-]",
             Reading::taken,
             ""},
        Case{"help_stops_the_reading", {"a", "--help", "--bogus", "bad"}, "[a]", Reading::help, ""},
        Case{"version_stops_the_reading", {"--version", "--value"}, "", Reading::version, ""},
        Case{"a_fault_before_help_wins",
             {"--bogus", "--help"},
             "",
             Reading::refused,
             wrong("unknown option --bogus")},
        Case{"unknown_long_option",
             {"a", "--flags", "b"},
             "[a]",
             Reading::refused,
             wrong("unknown option --flags")},
        Case{"no_abbreviation", {"--fl"}, "", Reading::refused, wrong("unknown option --fl")},
        Case{"unknown_short_option", {"-x"}, "", Reading::refused, wrong("unknown option -x")},
        Case{"long_name_after_one_dash",
             {"-flag"},
             "",
             Reading::refused,
             wrong("unknown option -flag")},
        Case{"flag_given_a_value",
             {"--flag=1"},
             "",
             Reading::refused,
             wrong("unknown option --flag=1")},
        Case{"help_given_a_value",
             {"--help=1"},
             "",
             Reading::refused,
             wrong("unknown option --help=1")},
        Case{"name_run_into_its_value",
             {"--value20"},
             "",
             Reading::refused,
             wrong("unknown option --value20")},
        Case{"unknown_name_with_a_value",
             {"--values=1"},
             "",
             Reading::refused,
             wrong("unknown option --values=1")},
        Case{"value_missing_at_the_end",
             {"a", "--value"},
             "[a]",
             Reading::refused,
             wrong("--value needs a value")},
        Case{"short_value_missing", {"-o"}, "", Reading::refused, wrong("-o needs a value")},
        Case{"empty_value_after_equals_where_one_is_needed",
             {"--name="},
             "",
             Reading::refused,
             wrong("--name needs a value")},
        Case{"empty_next_argument_where_one_is_needed",
             {"-o", "", "a"},
             "",
             Reading::refused,
             wrong("-o needs a value")},
        Case{"program_refuses_an_argument",
             {"a", "bad", "c"},
             "[a]",
             Reading::refused,
             wrong("bad name bad")}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quillet::options
