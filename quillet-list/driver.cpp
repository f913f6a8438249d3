#include "quillet-list/driver.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "line_conversion/line_messages.h"
#include "platform/console.h"
#include "platform/image_window.h"
#include "quillet-list/arguments.h"
#include "quillet-list/dump.h"
#include "quillet-list/image_check.h"
#include "quillet-list/list_messages.h"
#include "quillet-list/listing.h"

namespace quillet::list {

namespace {

using Bytes = std::span<const std::uint8_t>;
using platform::ImageWindow;

// Nobody reads the output any more: the run ends without another word, as
// SIGPIPE ends it where the system has one.
bool output_lost(const ListState& st) {
    return st.out.failed() && platform::reader_gone(st.out.stream());
}

// What was written must reach its destination; a full disk is no success.
ExitStatus finish_output(ListState& st, ExitStatus status) {
    if (st.out.flush()) return status;
    if (!output_lost(st)) std::fprintf(st.err, msg::cannot_write, std::strerror(st.out.error()));
    return ExitStatus::trouble;
}

// The line of a record, and a warning after it when it does not convert back.
bool put_listed(ListState& st, Bytes record) {
    ListedLine line = st.lister.list(record);
    st.out.put(line.text);
    bool written = st.out.put("\n");
    if (line.converts_back()) return written;
    // On a terminal the warning follows its line.
    written = st.out.flush();
    if (output_lost(st)) return false;
    std::fprintf(st.err, msg::not_back, st.image_name.c_str(), record[0] * 256u + record[1],
                 line.reason);
    return written;
}

bool put_record(ListState& st, std::uint64_t offset, Bytes record) {
    if (st.mode == Mode::dump) return st.out.put(dump_record(offset, record));
    return put_listed(st, record);
}

// Bytes missing for a read error are no fault of the image.
bool read_failed(const ListState& st, Bytes ahead) {
    return st.image.failed() && ahead.size() < check_lookahead;
}

ExitStatus cannot_read(ListState& st) {
    if (st.image.reads_standard_input()) {
        std::fprintf(st.err, msg::cannot_read_standard_input, st.image.error_text().c_str());
    } else {
        std::fprintf(st.err, msg::cannot_read, st.image_name.c_str(),
                     st.image.error_text().c_str());
    }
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
        if (!st.out.put(dump_outside(window.offset(), ahead.first(piece), first))) return true;
        window.take(piece);
    }
}

ExitStatus report_fault(ListState& st, ImageWindow& window, const Step& step) {
    bool read = st.mode != Mode::dump || dump_rest(st, window);
    ExitStatus status = finish_output(st, ExitStatus::damaged);
    if (output_lost(st)) return status;
    std::fprintf(st.err, msg::fault, st.image_name.c_str(), step.fault.c_str());
    return read ? status : cannot_read(st);
}

ExitStatus open_image(ListState& st) {
    return st.image.open_named(st.image_name) ? ExitStatus::sound : cannot_read(st);
}

}  // namespace

ExitStatus list_image(ListState& st) {
    ImageWindow window(st.image);
    // An image that cannot be read at all (a directory on standard input,
    // say) gives no table, not even its heading.
    if (read_failed(st, window.ahead())) return cannot_read(st);
    if (st.mode == Mode::dump) st.out.put(dump_heading());
    for (;;) {
        Bytes ahead = window.ahead();
        if (read_failed(st, ahead)) {
            finish_output(st, ExitStatus::trouble);
            return output_lost(st) ? ExitStatus::trouble : cannot_read(st);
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
                if (st.mode == Mode::dump) st.out.put(dump_end_marker(window.offset()));
                return finish_output(st, ExitStatus::sound);
            case StepKind::early_end_marker:
                if (st.mode == Mode::dump) st.out.put(dump_end_marker(window.offset()));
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
    platform::prepare_standard_streams(platform::StandardOutput::carries);
    if (ExitStatus status = read_arguments(st); status != ExitStatus::sound) return status;
    switch (st.mode) {
        case Mode::help:
            st.out.put(msg::usage);
            st.out.put(msg::help);
            return finish_output(st, ExitStatus::sound);
        case Mode::version:
            st.out.put(format_message(msg::version, QUILLET_VERSION));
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
