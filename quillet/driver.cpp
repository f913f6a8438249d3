#include "quillet/driver.h"

#include "line_conversion/source_lines.h"
#include "platform/console.h"
#include "quillet/command_line.h"
#include "quillet/conversion_rounds.h"
#include "quillet/file_names.h"
#include "quillet/messages.h"

namespace quillet {

namespace {

// The image written so far is dropped: whatever had the image's name keeps
// its contents.
ExitStatus report_unwritable(RunState& st) {
    st.dateiaus.discard();
    say(st.dest, msg::cannot_write, st.wasaus.c_str());
    return ExitStatus::file_error;
}

ExitStatus report_unreadable(RunState& st) {
    st.dateiaus.discard();
    say(st.dest, msg::cannot_read, st.wasein.c_str());
    return ExitStatus::file_error;
}

// A run broken off by a line error leaves the records before the line as its
// image; they must reach the disk, or the user hears of it.
ExitStatus keep_broken_off_image(RunState& st, const LineResult& failed) {
    say(st.dest, "%s", line_error_message(failed).c_str());
    if (!st.dateiaus.commit()) say(st.dest, msg::cannot_write, st.wasaus.c_str());
    return ExitStatus::line_error;
}

ExitStatus finish_image(RunState& st) {
    if (!st.dateiaus.write(&end_marker, 1) || !st.dateiaus.commit()) return report_unwritable(st);
    say(st.dest, msg::written, st.wasaus.c_str());
    st.dateiein.close();
    return st.ret;
}

}  // namespace

ExitStatus convert_source(RunState& st) {
    st.loop = convert_in_rounds(
        st.dateiein, st.line,
        [&st](std::span<const std::uint8_t> record) {
            return st.dateiaus.write(record.data(), record.size());
        },
        round_plan_here(st.fileinfo.size));
    switch (st.loop.end) {
        case LoopEnd::read_error:
            return report_unreadable(st);
        case LoopEnd::line_error:
            return keep_broken_off_image(st, st.loop.failed);
        case LoopEnd::stopped:
            return report_unwritable(st);
        case LoopEnd::input_over:
            break;
    }
    return finish_image(st);
}

ExitStatus convert_named_files(RunState& st) {
    if (ExitStatus status = check_target_model(st); status != ExitStatus::done) return status;
    if (ExitStatus status = open_files(st); status != ExitStatus::done) return status;
    return convert_source(st);
}

// The help and the version go to standard output as a filter's output does,
// with no clear screen and no echo line before them.
ExitStatus run(RunState& st) {
    platform::use_binary_standard_streams();
    if (Asked asked = asked_for(st); asked != Asked::conversion) {
        platform::prepare_standard_streams(platform::StandardOutput::carries);
        return answer(st, asked);
    }
    platform::prepare_standard_streams(platform::StandardOutput::unused);
    platform::clear_console();
    read_command_line(st);
    derive_file_names(st);
    return convert_named_files(st);
}

}  // namespace quillet
