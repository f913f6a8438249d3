#include "quillet-renum/driver.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "line_conversion/line_messages.h"
#include "line_conversion/source_text.h"
#include "platform/binary_reader.h"
#include "platform/buffered_output.h"
#include "platform/console.h"
#include "platform/file_replace.h"
#include "platform/file_search.h"
#include "platform/replacing_file.h"
#include "quillet-renum/arguments.h"
#include "quillet-renum/numbering.h"
#include "quillet-renum/renum_messages.h"
#include "quillet-renum/rewrite.h"
#include "quillet-renum/survey.h"

namespace quillet::renum {

namespace {

ExitStatus cannot_read(const RenumState& st, const platform::BinaryReader& source) {
    if (source.too_large()) {
        std::fprintf(st.err, msg::too_large, st.source_name.c_str(), max_held_source_mib);
    } else if (source.reads_standard_input()) {
        std::fprintf(st.err, msg::cannot_read_standard_input, source.error_text().c_str());
    } else {
        std::fprintf(st.err, msg::cannot_read, st.source_name.c_str(), source.error_text().c_str());
    }
    return ExitStatus::trouble;
}

// The source is read once, whole, through one open: a file, standard
// input, a pipe or a FIFO alike, up to a size no program reaches, so that
// an endless input ends the run before it takes all memory. A source that
// cannot be read, a directory say, is told apart here, with the system's
// words for it.
ExitStatus read_source(RenumState& st) {
    platform::BinaryReader source;
    if (!source.open_named(st.source_name) || !source.read_to_end(st.source, max_held_source_bytes))
        return cannot_read(st, source);
    return ExitStatus::done;
}

// The one place a refusal becomes a message.
ExitStatus tell_refusal(const RenumState& st) {
    const char* message = st.refusal.message.c_str();
    if (st.refusal.text_line != 0) {
        say_at(st, st.refusal.text_line, "%s\n", message);
    } else {
        std::fprintf(st.err, msg::where_source, st.source_name.c_str());
        std::fprintf(st.err, "%s\n", message);
    }
    return ExitStatus::refused;
}

// The one place a failed write becomes a message: of the file `name`, or of
// standard output when it is empty. Nobody reads standard output any more
// when its reader has gone: the run ends without another word, as SIGPIPE
// ends it where the system has one.
ExitStatus cannot_write(const RenumState& st, const std::string& name, int error) {
    const char* reason = std::strerror(error != 0 ? error : EIO);
    if (!name.empty()) {
        std::fprintf(st.err, msg::cannot_write, name.c_str(), reason);
    } else if (!platform::reader_gone(st.out)) {
        std::fprintf(st.err, msg::cannot_write_output, reason);
    }
    return ExitStatus::trouble;
}

// A file that no directory of the name would take: the directory named as
// the user wrote it.
ExitStatus cannot_make_file(const RenumState& st, const std::string& name, int error) {
    std::fprintf(st.err, msg::cannot_make_file, platform::directory_as_written(name).c_str(),
                 std::strerror(error != 0 ? error : EACCES));
    return ExitStatus::trouble;
}

ExitStatus write_to_standard_output(RenumState& st) {
    platform::BufferedOutput out(st.out);
    if (!write_program(st, out) || !out.flush()) return cannot_write(st, "", out.error());
    return ExitStatus::done;
}

// A file is written new beside the one it replaces and takes its place only
// when it is complete, so that a failure leaves the old one as it was; in a
// directory that takes no new file it is written over once it is whole; a
// device or a FIFO is written to as it is.
ExitStatus write_to_file(RenumState& st, const std::string& name, platform::ReplaceRules rules) {
    platform::ReplacingFile file;
    errno = 0;
    if (!file.open(name, rules)) {
        if (file.directory_refused()) return cannot_make_file(st, name, errno);
        return cannot_write(st, name, errno);
    }
    if (!write_program(st, file.output())) return cannot_write(st, name, file.output().error());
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

// The help or the version, on standard output.
ExitStatus write_text(RenumState& st, const std::string& text) {
    platform::BufferedOutput out(st.out);
    if (!out.put(text) || !out.flush()) return cannot_write(st, "", out.error());
    return ExitStatus::done;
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
            return write_text(st, msg::usage + format_message(msg::help, max_line_number));
        case Mode::version:
            return write_text(st, format_message(msg::version, QUILLET_VERSION));
        case Mode::renumber:
        case Mode::check:
            break;
    }
    if (ExitStatus s = read_source(st); s != ExitStatus::done) return s;
    if (renumber(st) != ExitStatus::done) return tell_refusal(st);
    if (st.mode == Mode::check) {
        report_findings(st);
        return st.findings == 0 ? ExitStatus::done : ExitStatus::refused;
    }
    return write_output(st);
}

ExitStatus renumber(RenumState& st) {
    if (ExitStatus s = survey_source(st); s != ExitStatus::done) return s;
    number_lines(st);
    if (st.mode != Mode::check) {
        if (ExitStatus s = check_new_numbers(st); s != ExitStatus::done) return s;
        if (starts_as_utf16(renumbered_start(st, utf16_sample_bytes)))
            return refuse(st, 0, "%s", msg::becomes_utf16);
    }
    st.marks.rewind();
    return ExitStatus::done;
}

}  // namespace quillet::renum
