#include "quillet-renum/driver.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/binary_reader.h"
#include "platform/console.h"
#include "platform/file_replace.h"
#include "platform/replacing_file.h"
#include "quillet-renum/arguments.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet-renum/rewrite.h"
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

// Nobody reads standard output any more: the run ends without another word,
// as SIGPIPE ends it where the system has one.
ExitStatus cannot_write_output(const RenumState& st, const std::string& reason) {
    if (!platform::reader_gone(st.out))
        std::fprintf(st.err, msg::cannot_write_output, reason.c_str());
    return ExitStatus::trouble;
}

ExitStatus after_writing(const RenumState& st, Written written, const std::string& reason,
                         const std::string& output) {
    switch (written) {
        case Written::whole:
            return ExitStatus::done;
        case Written::output_failed:
            break;
    }
    if (output.empty()) return cannot_write_output(st, reason);
    std::fprintf(st.err, msg::cannot_write, output.c_str(), reason.c_str());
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

// A file is written new beside the one it replaces and takes its place only
// when it is complete, so that a failure leaves the old one as it was; a
// device or a FIFO is written to as it is.
ExitStatus write_to_file(RenumState& st, const std::string& name, platform::ReplaceRules rules) {
    platform::ReplacingFile file;
    errno = 0;
    if (!file.open(name, rules)) return cannot_write(st, name, errno);
    std::string reason;
    Written written = write_program(st, file.stream(), &reason);
    if (written != Written::whole) return after_writing(st, written, reason, name);
    errno = 0;
    if (!file.commit()) return cannot_write(st, name, errno);
    return ExitStatus::done;
}

// --in-place replaces the source even when it is read-only, as editors that
// write a file in place do; -o refuses a file the user may not write, and
// "-o -" is standard output, as no -o is.
ExitStatus write_output(RenumState& st) {
    if (st.in_place) return write_to_file(st, st.source_name, {.replace_read_only = true});
    if (!st.output_name.empty() && st.output_name != "-")
        return write_to_file(st, st.output_name, {});
    return write_to_standard_output(st);
}

ExitStatus finish_output(RenumState& st, ExitStatus status) {
    errno = 0;
    if (std::fflush(st.out) == 0 && std::ferror(st.out) == 0) return status;
    return cannot_write_output(st, std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

ExitStatus run(RenumState& st) {
    // The program and the messages pass every byte unchanged on every system.
    platform::use_binary_standard_streams();
    platform::prepare_standard_streams(platform::StandardOutput::carries);
    // A large program may bring thousands of findings: they reach standard
    // error a block at a time, not a system call for each piece of each.
    std::setvbuf(st.err, nullptr, _IOFBF, 1 << 16);
    if (ExitStatus s = read_arguments(st); s != ExitStatus::done) return s;
    switch (st.mode) {
        case Mode::help:
            std::fputs(msg::usage, st.out);
            std::fprintf(st.out, msg::help, max_line_number);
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
