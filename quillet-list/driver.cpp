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

using Bytes = std::span<const std::uint8_t>;

// Bytes missing for a read error are no fault of the image.
bool read_failed(const ListState& st, Bytes ahead) {
    return st.image.failed() && ahead.size() < check_lookahead;
}

ExitStatus cannot_read(ListState& st) {
    std::fprintf(st.err, msg::cannot_read, st.image_name.c_str(), st.image.error_text().c_str());
    return ExitStatus::trouble;
}

// The dump goes on past a fault to the image's last byte, in rows of bytes
// outside any record. False when the image cannot be read to its end.
bool dump_rest(ListState& st, ImageWindow& window) {
    for (bool first = true;; first = false) {
        Bytes ahead = window.ahead();
        if (read_failed(st, ahead)) return false;
        if (ahead.empty()) return true;
        // Whole rows but for the last piece, so that rows stay 16 bytes apart.
        std::size_t piece = ahead.size() < check_lookahead
                                ? ahead.size()
                                : ahead.size() / dump_row_bytes * dump_row_bytes;
        if (!put(st, dump_outside(window.offset(), ahead.first(piece), first))) return true;
        window.take(piece);
    }
}

ExitStatus report_fault(ListState& st, ImageWindow& window, const Step& step) {
    bool read = st.mode != Mode::dump || dump_rest(st, window);
    ExitStatus status = finish_output(st, ExitStatus::damaged);
    std::fprintf(st.err, msg::fault, st.image_name.c_str(), step.fault.c_str());
    return read ? status : cannot_read(st);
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
        Bytes ahead = window.ahead();
        if (read_failed(st, ahead)) {
            finish_output(st, ExitStatus::trouble);
            return cannot_read(st);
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
            case StepKind::early_end_marker:
                if (st.mode == Mode::dump) put(st, dump_end_marker(window.offset()));
                window.take(step.size);
                return report_fault(st, window, step);
            case StepKind::fault:
                return report_fault(st, window, step);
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
