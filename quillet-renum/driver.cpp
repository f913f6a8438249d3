#include "quillet-renum/driver.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/binary_reader.h"
#include "platform/console.h"
#include "platform/file_replace.h"
#include "quillet-renum/arguments.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet-renum/rewrite.h"
#include "quillet-renum/scratch_file.h"
#include "quillet-renum/survey.h"

namespace quillet::renum {

namespace {

ExitStatus cannot_read(const RenumState& st, const std::string& reason) {
    std::fprintf(st.err, msg::cannot_read, st.source_name.c_str(), reason.c_str());
    return ExitStatus::trouble;
}

ExitStatus cannot_write(const RenumState& st, const std::string& name, int error) {
    std::fprintf(st.err, msg::cannot_write, name.c_str(), std::strerror(error != 0 ? error : EIO));
    return ExitStatus::trouble;
}

// The source is read once, whole, through one open: a file, standard
// input, a pipe or a FIFO alike. A source that can be opened but not read,
// a directory say, is told apart here, with the system's words for it.
ExitStatus read_source(RenumState& st) {
    platform::BinaryReader source;
    if (st.source_name == "-") {
        source.open_standard_input();
    } else if (!source.open(st.source_name)) {
        return cannot_read(st, source.error_text());
    }
    if (!source.read_to_end(st.source)) return cannot_read(st, source.error_text());
    return ExitStatus::done;
}

ExitStatus survey(RenumState& st) {
    if (ExitStatus s = survey_source(st); s != ExitStatus::done) return s;
    number_lines(st);
    return ExitStatus::done;
}

ExitStatus after_writing(const RenumState& st, Written written, const std::string& reason,
                         const std::string& output) {
    switch (written) {
        case Written::whole:
            return ExitStatus::done;
        case Written::output_failed:
            break;
    }
    if (output.empty()) {
        std::fprintf(st.err, msg::cannot_write_output, reason.c_str());
    } else {
        std::fprintf(st.err, msg::cannot_write, output.c_str(), reason.c_str());
    }
    return ExitStatus::trouble;
}

ExitStatus write_to_standard_output(RenumState& st) {
    std::string reason;
    Written written = write_program(st, st.out, &reason);
    errno = 0;
    if (written == Written::whole && std::fflush(st.out) != 0) {
        written = Written::output_failed;
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    return after_writing(st, written, reason, "");
}

// A device or a FIFO is written to as it is; it cannot be replaced.
ExitStatus write_to_device(RenumState& st, const std::string& name) {
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return cannot_write(st, name, errno);
    std::string reason;
    Written written = write_program(st, file, &reason);
    errno = 0;
    if (std::fclose(file) != 0 && written == Written::whole) {
        written = Written::output_failed;
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    return after_writing(st, written, reason, name);
}

// A file is written new beside the one it replaces and renamed over it only
// when it is complete, so that a failure leaves the old one as it was. A
// symbolic link stays, and the file it leads to is replaced.
ExitStatus write_to_file(RenumState& st, const std::string& name) {
    platform::FileBehind behind = platform::look_up_file(name);
    if (behind.kind == platform::PathKind::other) return write_to_device(st, name);
    ScratchFile replacement;
    errno = 0;
    if (!replacement.create_beside(behind.path)) return cannot_write(st, name, errno);
    std::string reason;
    Written written = write_program(st, replacement.stream(), &reason);
    if (written != Written::whole) return after_writing(st, written, reason, name);
    errno = 0;
    if (!replacement.put_in_place_of(behind.path)) return cannot_write(st, name, errno);
    return ExitStatus::done;
}

ExitStatus write_output(RenumState& st) {
    if (st.in_place) return write_to_file(st, st.source_name);
    if (!st.output_name.empty()) return write_to_file(st, st.output_name);
    return write_to_standard_output(st);
}

ExitStatus finish_output(RenumState& st, ExitStatus status) {
    if (std::fflush(st.out) == 0) return status;
    std::fprintf(st.err, msg::cannot_write_output, std::strerror(errno));
    return ExitStatus::trouble;
}

}  // namespace

ExitStatus run(RenumState& st) {
    // The program and the messages pass every byte unchanged on every system.
    platform::use_binary_standard_streams();
    platform::prepare_standard_streams();
    // A large program may bring thousands of findings: they reach standard
    // error a block at a time, not a system call for each piece of each.
    std::setvbuf(st.err, nullptr, _IOFBF, 1 << 16);
    if (ExitStatus s = read_arguments(st); s != ExitStatus::done) return s;
    switch (st.mode) {
        case Mode::help:
            std::fputs(msg::usage, st.out);
            std::fputs(msg::help, st.out);
            return finish_output(st, ExitStatus::done);
        case Mode::version:
            std::fprintf(st.out, msg::version, QUILLET_VERSION);
            return finish_output(st, ExitStatus::done);
        case Mode::renumber:
        case Mode::check:
            break;
    }
    if (ExitStatus s = read_source(st); s != ExitStatus::done) return s;
    if (ExitStatus s = survey(st); s != ExitStatus::done) return s;
    if (st.mode == Mode::check) {
        report_findings(st);
        return st.findings == 0 ? ExitStatus::done : ExitStatus::refused;
    }
    if (ExitStatus s = check_new_numbers(st); s != ExitStatus::done) return s;
    st.marks.rewind();
    return write_output(st);
}

}  // namespace quillet::renum
