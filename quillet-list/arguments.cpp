/*
 * Turns the command line into a mode and an image name in ListState: the option reader hands
 * arguments to a callback, and its outcome then selects help, version, refusal or the check for an
 * image.
 */
#include "quillet-list/arguments.h"

#include "line_conversion/line_messages.h"
#include "options/option_reader.h"
#include "quillet-list/list_messages.h"

namespace quillet::list {

namespace {

enum ListOption : int { dump_option };

constexpr options::Option list_options[] = {{"--dump", dump_option}};

}  // namespace

ExitStatus read_arguments(ListState& st) {
    options::CommandLine line{st.argc, st.argv, list_options, msg::program, msg::usage, st.err};
    // Kept apart from image_name, so that even an empty name counts as given.
    bool have_image = false;
    auto take = [&](const options::Argument& argument, std::string* what_is_wrong) {
        // list_options has a single entry, so its code goes untested; a second entry would need a
        // test here.
        if (argument.option != nullptr) {
            st.mode = Mode::dump;
        } else if (have_image) {
            *what_is_wrong = format_message(msg::second_image, std::string(argument.text).c_str());
            return false;
        } else {
            st.image_name = argument.text;
            have_image = true;
        }
        return true;
    };
    switch (options::read_command_line(line, take)) {
        case options::Reading::help:
            st.mode = Mode::help;
            return ExitStatus::sound;
        case options::Reading::version:
            st.mode = Mode::version;
            return ExitStatus::sound;
        case options::Reading::refused:
            return ExitStatus::trouble;
        case options::Reading::taken:
            break;
    }
    // Help and version have returned by now, so they need no image.
    if (!have_image) {
        options::refuse(line, msg::no_image);
        return ExitStatus::trouble;
    }
    return ExitStatus::sound;
}

}  // namespace quillet::list
