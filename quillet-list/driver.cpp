#include "quillet-list/driver.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "quillet-list/arguments.h"
#include "quillet-list/dump.h"
#include "quillet-list/image_check.h"
#include "quillet-list/list_messages.h"
#include "quillet-list/listing.h"

namespace quillet::list {

namespace {

// False once a write has failed; the first failure's reason is kept.
bool put(ListState& st, const std::string& text) {
    errno = 0;
    if (st.out_error == 0 && std::fwrite(text.data(), 1, text.size(), st.out) != text.size())
        st.out_error = errno != 0 ? errno : EIO;
    return st.out_error == 0;
}

bool put_record(ListState& st, std::uint64_t offset, std::span<const std::uint8_t> record) {
    if (st.mode == Mode::dump) return put(st, dump_record(offset, record));
    return put(st, list_record(record).text + "\n");
}

// What was written must reach its destination; a full disk is no success.
ExitStatus finish_output(ListState& st, ExitStatus status) {
    errno = 0;
    if (std::fflush(st.out) != 0 && st.out_error == 0) st.out_error = errno != 0 ? errno : EIO;
    if (st.out_error == 0) return status;
    std::fprintf(st.err, msg::cannot_write, std::strerror(st.out_error));
    return ExitStatus::trouble;
}

ExitStatus open_image(ListState& st) {
    if (st.image_name == "-") {
        st.image.open_standard_input();
        return ExitStatus::sound;
    }
    if (st.image.open(st.image_name)) return ExitStatus::sound;
    std::fprintf(st.err, msg::cannot_read, st.image_name.c_str(), st.image.error_text().c_str());
    return ExitStatus::trouble;
}

}  // namespace

ExitStatus list_image(ListState& st) {
    ImageWindow window(st.image);
    if (st.mode == Mode::dump) put(st, dump_heading());
    for (;;) {
        std::span<const std::uint8_t> ahead = window.ahead();
        // Bytes missing for a read error are no fault of the image.
        if (st.image.failed() && ahead.size() < check_lookahead) {
            ExitStatus status = finish_output(st, ExitStatus::trouble);
            std::fprintf(st.err, msg::cannot_read, st.image_name.c_str(),
                         st.image.error_text().c_str());
            return status;
        }
        Step step = check_next(ahead, window.offset(), st.previous_line);
        switch (step.kind) {
            case StepKind::record:
                if (!put_record(st, window.offset(), ahead.first(step.size)))
                    return finish_output(st, ExitStatus::trouble);
                st.previous_line = step.line;
                window.take(step.size);
                break;
            case StepKind::end_marker:
                if (st.mode == Mode::dump) put(st, dump_end_marker(window.offset()));
                return finish_output(st, ExitStatus::sound);
            case StepKind::fault: {
                ExitStatus status = finish_output(st, ExitStatus::damaged);
                std::fprintf(st.err, msg::fault, st.image_name.c_str(), step.fault.c_str());
                return status;
            }
        }
    }
}

ExitStatus run(ListState& st) {
    // Listings and messages end their lines in a bare line feed on every system.
    platform::use_binary_standard_streams();
    if (ExitStatus status = read_arguments(st); status != ExitStatus::sound) return status;
    switch (st.mode) {
        case Mode::help:
            std::fputs(msg::usage, st.out);
            std::fputs(msg::help, st.out);
            return finish_output(st, ExitStatus::sound);
        case Mode::version:
            std::fprintf(st.out, msg::version, QUILLET_VERSION);
            return finish_output(st, ExitStatus::sound);
        case Mode::list:
        case Mode::dump:
            break;
    }
    if (ExitStatus status = open_image(st); status != ExitStatus::sound) return status;
    ExitStatus status = list_image(st);
    st.image.close();
    return status;
}

}  // namespace quillet::list
