#include "options/option_reader.h"

#include "options/option_messages.h"

namespace quillet::options {

namespace {

// "-" alone is a name, as standard input.
bool looks_like_option(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

/// The option of the table that an argument names, and the value it holds
/// when it holds one.
struct Match {
    const Option* option = nullptr;
    bool holds_value = false;
    std::string_view value;
};

// A long option's name is the argument up to "=", a short one's its first
// two characters; what follows is the value. An option that takes none
// matches only its whole name.
Match match(std::span<const Option> options, std::string_view arg) {
    bool is_long = arg.starts_with("--");
    std::string_view name = arg.substr(0, is_long ? arg.find('=') : 2);
    for (const Option& option : options) {
        if (option.name != name) continue;
        if (name.size() == arg.size()) return {&option, false, {}};
        if (option.value == Value::none) return {};
        return {&option, true, arg.substr(name.size() + (is_long ? 1 : 0))};
    }
    return {};
}

Reading refuse_unknown(const CommandLine& line, std::string_view arg) {
    std::fprintf(line.err, msg::unknown_option, line.program, std::string(arg).c_str());
    std::fputs(line.usage, line.err);
    return Reading::refused;
}

Reading refuse_without_value(const CommandLine& line, const Option& option) {
    std::fprintf(line.err, msg::needs_value, line.program, std::string(option.name).c_str());
    std::fputs(line.usage, line.err);
    return Reading::refused;
}

// The option at argv[*k] into `argument`, with its value: after "=" or run
// on, or the next argument, which *k then passes. Taken, or refused when
// the table has no such option or its value is missing.
Reading read_option(const CommandLine& line, int* k, Argument* argument) {
    Match found = match(line.options, argument->text);
    if (found.option == nullptr) return refuse_unknown(line, argument->text);
    argument->option = found.option;
    argument->value = found.value;
    if (found.option->value != Value::none && !found.holds_value) {
        if (*k + 1 == line.argc) return refuse_without_value(line, *found.option);
        argument->value = line.argv[++*k];
    }
    if (found.option->value == Value::not_empty && argument->value.empty())
        return refuse_without_value(line, *found.option);
    return Reading::taken;
}

}  // namespace

Reading read_command_line(const CommandLine& line, const Take& take) {
    bool options_done = false;
    for (int k = 1; k < line.argc; ++k) {
        Argument argument;
        argument.text = line.argv[k];
        if (!options_done && looks_like_option(argument.text)) {
            if (argument.text == "--") {
                options_done = true;
                continue;
            }
            if (argument.text == "--help") return Reading::help;
            if (argument.text == "--version") return Reading::version;
            if (Reading read = read_option(line, &k, &argument); read != Reading::taken)
                return read;
        }
        std::string what_is_wrong;
        if (!take(argument, &what_is_wrong)) {
            refuse(line, what_is_wrong);
            return Reading::refused;
        }
    }
    return Reading::taken;
}

void refuse(const CommandLine& line, const std::string& what_is_wrong) {
    std::fputs(what_is_wrong.c_str(), line.err);
    std::fputs(line.usage, line.err);
}

}  // namespace quillet::options
