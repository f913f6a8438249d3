/*
 * Turns the command line into a mode and carries that mode out. read_arguments fills st.mode and
 * st.files, and run then writes the help or the version, checks the files, or hands over to serve.
 * The first three end in finish_output, so that output which cannot be written changes the exit
 * status.
 */
#include "quillet-lsp/driver.h"

#include <cstring>
#include <string>

#include "line_conversion/line_messages.h"
#include "options/option_reader.h"
#include "platform/console.h"
#include "quillet-lsp/check.h"
#include "quillet-lsp/lsp_messages.h"
#include "quillet-lsp/server.h"

namespace quillet::lsp {

namespace {

enum LspOption : int { check_option, stdio_option };

// Clients name the transport; standard input and output is the only one.
constexpr options::Option lsp_options[] = {{"--check", check_option}, {"--stdio", stdio_option}};

// What standard output was given, to its end; trouble when it could not
// all be written.
ExitStatus finish_output(LspState& st, ExitStatus status) {
    // A failed flush overrides the status passed in, so a check that found nothing wrong still
    // ends as trouble when its output is lost.
    if (st.out.flush()) return status;
    std::fprintf(st.err, msg::cannot_write, std::strerror(st.out.error()));
    return ExitStatus::trouble;
}

}  // namespace

ExitStatus read_arguments(LspState& st) {
    options::CommandLine line{st.argc, st.argv, lsp_options, msg::program, msg::usage, st.err};
    auto take = [&](const options::Argument& argument, std::string* what_is_wrong) {
        // --stdio is accepted and changes nothing. A file name is taken only once --check has set
        // the mode, so one that is handed over earlier is refused as unexpected.
        if (argument.option != nullptr) {
            if (argument.option->code == check_option) st.mode = Mode::check;
        } else if (st.mode != Mode::check) {
            *what_is_wrong =
                format_message(msg::unexpected_argument, std::string(argument.text).c_str());
            return false;
        } else {
            st.files.emplace_back(argument.text);
        }
        return true;
    };
    switch (options::read_command_line(line, take)) {
        case options::Reading::help:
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
    // Can be judged only after the whole line is read, since the files come after --check.
    if (st.mode == Mode::check && st.files.empty()) {
        options::refuse(line, msg::no_files);
        return ExitStatus::trouble;
    }
    return ExitStatus::done;
}

ExitStatus run(LspState& st) {
    // The messages are bytes, with no line-end translation on any system.
    platform::use_binary_standard_streams();
    platform::use_binary_standard_input();
    // The streams are set up before read_arguments, which may already write a refusal to st.err.
    platform::prepare_standard_streams(platform::StandardOutput::carries);
    // Help and version also come back as done, with the mode set, and are written by the switch
    // below.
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
