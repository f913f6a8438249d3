#include "quillet-lsp/driver.h"

#include <cstring>
#include <string_view>

#include "line_conversion/line_messages.h"
#include "platform/console.h"
#include "quillet-lsp/check.h"
#include "quillet-lsp/lsp_messages.h"
#include "quillet-lsp/server.h"

namespace quillet::lsp {

namespace {

ExitStatus refuse(LspState& st, const std::string& what_is_wrong) {
    std::fputs(what_is_wrong.c_str(), st.err);
    std::fputs(msg::usage, st.err);
    return ExitStatus::trouble;
}

// What standard output was given, to its end; trouble when it could not
// all be written.
ExitStatus finish_output(LspState& st, ExitStatus status) {
    if (st.out.flush()) return status;
    std::fprintf(st.err, msg::cannot_write, std::strerror(st.out.error()));
    return ExitStatus::trouble;
}

}  // namespace

ExitStatus read_arguments(LspState& st) {
    bool options_done = false;
    for (int k = 1; k < st.argc; ++k) {
        std::string_view arg = st.argv[k];
        bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
        if (is_option && arg == "--") {
            options_done = true;
        } else if (is_option && arg == "--help") {
            st.mode = Mode::help;
            return ExitStatus::done;
        } else if (is_option && arg == "--version") {
            st.mode = Mode::version;
            return ExitStatus::done;
        } else if (is_option && arg == "--check") {
            st.mode = Mode::check;
        } else if (is_option && arg == "--stdio") {
            // Clients name the transport; standard input and output is the only one.
        } else if (is_option) {
            return refuse(st, format_message(msg::unknown_option, st.argv[k]));
        } else if (st.mode != Mode::check) {
            return refuse(st, format_message(msg::unexpected_argument, st.argv[k]));
        } else {
            st.files.emplace_back(arg);
        }
    }
    if (st.mode == Mode::check && st.files.empty()) return refuse(st, msg::no_files);
    return ExitStatus::done;
}

ExitStatus run(LspState& st) {
    // The messages are bytes, with no line-end translation on any system.
    platform::use_binary_standard_streams();
    platform::use_binary_standard_input();
    platform::prepare_standard_streams(platform::StandardOutput::carries);
    if (ExitStatus s = read_arguments(st); s != ExitStatus::done) return s;
    switch (st.mode) {
        case Mode::help:
            st.out.put(msg::usage);
            st.out.put(msg::help);
            return finish_output(st, ExitStatus::done);
        case Mode::version:
            st.out.put(format_message(msg::version, QUILLET_VERSION));
            return finish_output(st, ExitStatus::done);
        case Mode::check:
            return finish_output(st, check_files(st));
        case Mode::serve:
            break;
    }
    return serve(st);
}

}  // namespace quillet::lsp
