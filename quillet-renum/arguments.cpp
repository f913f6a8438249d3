/*
 * Turns argv into fields of the run state in one pass from left to right, then checks the options
 * against each other once all are known. read_arguments takes each argument, finds the option it
 * names and has ArgumentList supply the value, which may use up the next argument. The first thing
 * found wrong goes through refuse and ends the reading, though fields set before it keep their new
 * values. check_together takes a zero in `from` or `to` as not given, which works because
 * read_number accepts nothing below 1.
 */
#include "quillet-renum/arguments.h"

#include <string_view>

#include "line_conversion/line_messages.h"
#include "quillet-renum/renum_messages.h"

namespace quillet::renum {

namespace {

// Returns trouble so that a caller can report and leave in one statement. Both texts go out as
// plain strings, not formats, so a percent sign in a user's argument prints as it is.
ExitStatus refuse(RenumState& st, const std::string& what_is_wrong) {
    std::fputs(what_is_wrong.c_str(), st.err);
    std::fputs(msg::usage, st.err);
    return ExitStatus::trouble;
}

// The arguments one after another, each option's value taken with it:
// "--start 100", "--start=100", "-o FILE" and "-oFILE" alike.
class ArgumentList {
  public:
    explicit ArgumentList(const RenumState& st) : st_(st) {}
    bool more() const { return next_ < st_.argc; }
    std::string_view take() { return st_.argv[next_++]; }
    /// The value of `option`: what follows "=" or the rest of `arg`, or the
    /// next argument. False when there is none.
    bool value(std::string_view arg, std::string_view option, std::string_view* value) {
        // Needs `arg` to begin with `option`, as option_name sees to. In "--start=100" the "=" at
        // index 7 is skipped and "100" is left; a short option skips nothing, so "-o=x" gives
        // "=x".
        if (arg.size() > option.size()) {
            std::size_t skip = arg[option.size()] == '=' && option.starts_with("--") ? 1 : 0;
            *value = arg.substr(option.size() + skip);
            return true;
        }
        // The next argument is taken whatever it looks like: "-o --check" names a file "--check".
        if (!more()) return false;
        *value = take();
        return true;
    }

  private:
    const RenumState& st_;
    // Index 0 holds the program's name, so reading begins at 1.
    int next_ = 1;
};

// The option `arg` begins with: the whole of a long option's name (up to
// "="), or "-o" with its value run on.
std::string_view option_name(std::string_view arg) {
    if (arg.starts_with("--")) return arg.substr(0, arg.find('='));
    if (arg.starts_with("-o")) return "-o";
    return arg;
}

ExitStatus read_numbered_option(RenumState& st, ArgumentList& args, std::string_view arg,
                                std::string_view name) {
    std::string_view text;
    std::string option(name);
    if (!args.value(arg, name, &text))
        return refuse(st, format_message(msg::needs_value, option.c_str()));
    unsigned number = 0;
    // "--start=" comes here with an empty text and is refused as a bad number, not as a missing
    // value.
    if (!read_number(text, &number))
        return refuse(st, format_message(msg::bad_number, option.c_str(), max_line_number,
                                         std::string(text).c_str()));
    if (name == "--start") {
        st.start = number;
        st.start_given = true;
    } else if (name == "--step") {
        st.step = number;
    } else if (name == "--from") {
        st.from = number;
    } else {
        // The caller passes only four names, so what is left is --to.
        st.to = number;
    }
    return ExitStatus::done;
}

// What the options given say together: --check renumbers nothing and
// writes nowhere, and the program goes to one place.
ExitStatus check_together(RenumState& st, const std::string& first_renumbering_option) {
    if (st.mode == Mode::check && !first_renumbering_option.empty())
        return refuse(st, format_message(msg::check_alone, first_renumbering_option.c_str()));
    if (st.to != 0 && st.to < st.from)
        return refuse(st, format_message(msg::to_below_from, st.to, st.from));
    if (st.in_place && !st.output_name.empty()) return refuse(st, msg::output_twice);
    if (st.in_place && st.source_name == "-") return refuse(st, msg::in_place_stdin);
    // Without --start, the new numbers begin where the range does: "--from 200" alone sets start
    // to 200, while "--start 100 --from 200" keeps 100 in either order.
    if (st.from != 0 && !st.start_given) st.start = st.from;
    return ExitStatus::done;
}

}  // namespace

bool read_number(std::string_view text, unsigned* number) {
    // Five digits at most keep the sum below 100000, so it cannot overflow. Leading zeros count
    // towards the five: "00100" is 100, "000100" is refused.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > max_line_number) return false;
    *number = value;
    return true;
}

ExitStatus read_arguments(RenumState& st) {
    ArgumentList args(st);
    bool options_done = false;
    bool have_source = false;
    std::string renumbering_option;  // the first option --check does not go with
    while (args.more()) {
        std::string_view arg = args.take();
        // A lone "-" is too short to be an option and falls through to the source name.
        bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
        std::string_view name = is_option ? option_name(arg) : std::string_view{};
        if (is_option && arg == "--") {
            options_done = true;
        } else if (is_option && arg == "--help") {
            // Ends the reading at once: later arguments are not looked at, and no source is
            // needed.
            st.mode = Mode::help;
            return ExitStatus::done;
        } else if (is_option && arg == "--version") {
            st.mode = Mode::version;
            return ExitStatus::done;
        } else if (is_option && arg == "--check") {
            st.mode = Mode::check;
        } else if (is_option &&
                   (name == "--start" || name == "--step" || name == "--from" || name == "--to")) {
            if (ExitStatus s = read_numbered_option(st, args, arg, name); s != ExitStatus::done)
                return s;
            // Only the first such option is kept, for the message of check_together, which must
            // wait until the end because --check may come after it.
            if (renumbering_option.empty()) renumbering_option = name;
        } else if (is_option && (name == "-o" || name == "--output")) {
            std::string_view file;
            if (!args.value(arg, name, &file) || file.empty())
                return refuse(st, format_message(msg::needs_value, std::string(name).c_str()));
            st.output_name = file;
            if (renumbering_option.empty()) renumbering_option = name;
        } else if (is_option && arg == "--in-place") {
            st.in_place = true;
            if (renumbering_option.empty()) renumbering_option = arg;
        } else if (is_option) {
            return refuse(st, format_message(msg::unknown_option, std::string(arg).c_str()));
        } else if (have_source) {
            return refuse(st, format_message(msg::second_source, std::string(arg).c_str()));
        } else {
            st.source_name = arg;
            have_source = true;
        }
    }
    if (!have_source) return refuse(st, msg::no_source);
    return check_together(st, renumbering_option);
}

}  // namespace quillet::renum
