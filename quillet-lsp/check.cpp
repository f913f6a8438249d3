#include "quillet-lsp/check.h"

#include <vector>

#include "line_conversion/line_messages.h"
#include "line_conversion/source_text.h"
#include "platform/binary_reader.h"
#include "quillet-lsp/lsp_messages.h"

namespace quillet::lsp {

namespace {

const char* severity_word(analysis::Severity severity) {
    switch (severity) {
        case analysis::Severity::error:
            return "error";
        case analysis::Severity::warning:
            return "warning";
        case analysis::Severity::information:
            break;
    }
    return "note";
}

// Prints the findings of one file; true when one is an error or a warning.
bool print_findings(LspState& st, const std::string& name, const analysis::Document& doc) {
    bool wrong = false;
    for (const analysis::Diagnostic& d : doc.diagnostics()) {
        st.out.put(format_message(msg::finding, name.c_str(),
                                  static_cast<unsigned long long>(d.span.begin.line + 1),
                                  static_cast<unsigned long long>(d.span.begin.byte + 1),
                                  severity_word(d.severity), d.message.c_str()));
        wrong = wrong || d.severity != analysis::Severity::information;
    }
    return wrong;
}

// Why a file, called `shown` in messages, was not read, after the findings
// so far.
void tell_unread(LspState& st, const std::string& shown, const platform::BinaryReader& file) {
    st.out.flush();
    if (file.too_large()) {
        std::fprintf(st.err, msg::too_large, shown.c_str(), max_held_source_mib);
    } else if (file.reads_standard_input()) {
        std::fprintf(st.err, msg::cannot_read_standard_input, file.error_text().c_str());
    } else {
        std::fprintf(st.err, msg::cannot_read, shown.c_str(), file.error_text().c_str());
    }
}

}  // namespace

// Each file is read whole, up to a size no program reaches, so that an
// endless input ends its check before it takes all memory; "-" is standard
// input.
ExitStatus check_files(LspState& st) {
    ExitStatus status = ExitStatus::done;
    for (const std::string& name : st.files) {
        std::string shown = name == "-" ? msg::standard_input_name : name;
        platform::BinaryReader file;
        std::vector<std::uint8_t> bytes;
        if (!file.open_named(name) || !file.read_to_end(bytes, max_held_source_bytes)) {
            tell_unread(st, shown, file);
            status = ExitStatus::trouble;
            continue;
        }
        analysis::Document doc(std::string(bytes.begin(), bytes.end()), true);
        if (print_findings(st, shown, doc) && status == ExitStatus::done)
            status = ExitStatus::refused;
    }
    return status;
}

}  // namespace quillet::lsp
