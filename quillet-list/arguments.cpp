/*
 * Turns the command line into a mode and an image name in the ListState, in one pass from left to
 * right. The first argument it cannot accept ends the pass through refuse, which writes the
 * message, and the caller goes on only when the status is sound.
 */
#include "quillet-list/arguments.h"

#include <string_view>

#include "line_conversion/line_messages.h"
#include "quillet-list/list_messages.h"

namespace quillet::list {

namespace {

ExitStatus refuse(ListState& st, const std::string& what_is_wrong) {
    std::fputs(what_is_wrong.c_str(), st.err);
    std::fputs(msg::usage, st.err);
    return ExitStatus::trouble;
}

}  // namespace

ExitStatus read_arguments(ListState& st) {
    bool options_done = false;
    bool have_image = false;
    for (int k = 1; k < st.argc; ++k) {
        std::string_view arg = st.argv[k];
        // A lone - is one character long and so counts as an image name, as does anything after
        // the first --.
        bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
        if (is_option && arg == "--") {
            options_done = true;
        } else if (is_option && arg == "--help") {
            // Returns at once, so no image is needed and later arguments go unread.
            st.mode = Mode::help;
            return ExitStatus::sound;
        } else if (is_option && arg == "--version") {
            st.mode = Mode::version;
            return ExitStatus::sound;
        } else if (is_option && arg == "--dump") {
            st.mode = Mode::dump;
        } else if (is_option) {
            return refuse(st, format_message(msg::unknown_option, st.argv[k]));
        } else if (have_image) {
            return refuse(st, format_message(msg::second_image, st.argv[k]));
        } else {
            st.image_name = arg;
            have_image = true;
        }
    }
    if (!have_image) return refuse(st, msg::no_image);
    return ExitStatus::sound;
}

}  // namespace quillet::list
