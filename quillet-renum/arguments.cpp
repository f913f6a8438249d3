/*
 * Turns the command line into the settings of a RenumState: what to read, where to write, the mode
 * and the numbers to use. The option reader hands each argument to a callback, which stores it
 * through take_option and take_number. Combinations are judged only after the last argument, so
 * options may come in any order, and the default for the start number is derived last.
 */
#include "quillet-renum/arguments.h"

#include <string_view>

#include "line_conversion/line_messages.h"
#include "line_conversion/line_numbers.h"
#include "options/option_reader.h"
#include "quillet-renum/renum_messages.h"

namespace quillet::renum {

namespace {

// Unscoped, so the values serve both as codes in the table below and as case labels without a
// cast.
enum RenumOption : int {
    start_option,
    step_option,
    from_option,
    to_option,
    output_option,
    in_place_option,
    check_option,
};

using options::Value;
// Two spellings with the same code, -o and --output, share one case in take_option.
constexpr options::Option renum_options[] = {
    {"--start", start_option, Value::any},   {"--step", step_option, Value::any},
    {"--from", from_option, Value::any},     {"--to", to_option, Value::any},
    {"-o", output_option, Value::not_empty}, {"--output", output_option, Value::not_empty},
    {"--in-place", in_place_option},         {"--check", check_option},
};

// The value of --start, --step, --from or --to into its place.
bool take_number(RenumState& st, const options::Argument& argument, std::string* what_is_wrong) {
    unsigned number = 0;
    // Checked before anything is stored, so a bad number leaves the settings as they were; the
    // message names the option, the highest line number and the text given.
    if (!read_typed_line_number(argument.value, &number)) {
        *what_is_wrong = format_message(msg::bad_number, std::string(argument.option->name).c_str(),
                                        max_line_number, std::string(argument.value).c_str());
        return false;
    }
    renumbering::Options& numbers = st.renumbering.options;
    switch (argument.option->code) {
        case start_option:
            numbers.start = number;
            // Recorded apart from the number, since read_arguments must tell a start that was
            // typed from one that was not.
            st.start_given = true;
            break;
        case step_option:
            numbers.step = number;
            break;
        case from_option:
            numbers.from = number;
            break;
        // This is --to: take_option sends only the four numeric options here. A new option without
        // a case of its own in take_option would also land here and overwrite `to`.
        default:
            numbers.to = number;
            break;
    }
    return true;
}

// One option; every one but --check renumbers or writes somewhere, and
// `renumbering_option` keeps the name of the first such.
bool take_option(RenumState& st, const options::Argument& argument, std::string* what_is_wrong,
                 std::string* renumbering_option) {
    switch (argument.option->code) {
        case check_option:
            st.mode = Mode::check;
            // Returns at once, so --check does not enter its own name as an option it conflicts
            // with.
            return true;
        case output_option:
            st.output_name = argument.value;
            break;
        case in_place_option:
            st.in_place = true;
            break;
        default:
            if (!take_number(st, argument, what_is_wrong)) return false;
            break;
    }
    // Only the first name is kept, for the message: `--step 5 -o out --check` is refused with
    // --step named.
    if (renumbering_option->empty()) *renumbering_option = argument.option->name;
    return true;
}

// What the options given say together: --check renumbers nothing and
// writes nowhere, and the program goes to one place.
std::string wrong_together(const RenumState& st, const std::string& first_renumbering_option) {
    const renumbering::Options& numbers = st.renumbering.options;
    if (st.mode == Mode::check && !first_renumbering_option.empty())
        return format_message(msg::check_alone, first_renumbering_option.c_str());
    // A `to` of 0 counts as no upper bound, so `--from 100` alone passes. `--from 100 --to 50` is
    // refused, while equal bounds are allowed and select a single number.
    if (numbers.to != 0 && numbers.to < numbers.from)
        return format_message(msg::to_below_from, numbers.to, numbers.from);
    if (st.in_place && !st.output_name.empty()) return msg::output_twice;
    // With "-" the program comes from standard input, so there is no file to write back to.
    if (st.in_place && st.source_name == "-") return msg::in_place_stdin;
    return {};
}

}  // namespace

ExitStatus read_arguments(RenumState& st) {
    options::CommandLine line{st.argc, st.argv, renum_options, msg::program, msg::usage, st.err};
    bool have_source = false;
    std::string renumbering_option;  // the first option --check does not go with
    auto take = [&](const options::Argument& argument, std::string* what_is_wrong) {
        // An argument without an option is the source's name; a second one is refused, not taken
        // in place of the first.
        if (argument.option != nullptr)
            return take_option(st, argument, what_is_wrong, &renumbering_option);
        if (have_source) {
            *what_is_wrong = format_message(msg::second_source, std::string(argument.text).c_str());
            return false;
        }
        st.source_name = argument.text;
        have_source = true;
        return true;
    };
    switch (options::read_command_line(line, take)) {
        case options::Reading::help:
            // Help and version return before the checks below, so neither needs a source.
            st.mode = Mode::help;
            return ExitStatus::done;
        case options::Reading::version:
            st.mode = Mode::version;
            return ExitStatus::done;
        case options::Reading::refused:
            return ExitStatus::trouble;
        case options::Reading::taken:
            break;
    }
    // A missing source is reported ahead of any conflict between options, and only one fault is
    // reported at a time.
    std::string what_is_wrong =
        have_source ? wrong_together(st, renumbering_option) : msg::no_source;
    if (!what_is_wrong.empty()) {
        options::refuse(line, what_is_wrong);
        return ExitStatus::trouble;
    }
    renumbering::Options& numbers = st.renumbering.options;
    // Renumbering part of a program starts at that part's first number unless told otherwise:
    // `--from 500` alone starts at 500, `--from 500 --start 1000` at 1000. Done after all
    // arguments are read, so it does not matter which of the two came first.
    if (numbers.from != 0 && !st.start_given) numbers.start = numbers.from;
    return ExitStatus::done;
}

}  // namespace quillet::renum
