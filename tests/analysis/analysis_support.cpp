/*
 * Flattens diagnostics, tokens and spans into plain strings, so that a failed comparison prints
 * readable text. The vector overloads run the single-item ones over their input and keep its
 * order, so an expected list also fixes the order of the results. Edits are spliced in at offsets
 * computed from the text alone, while conversion goes through the real reader and conversion loop.
 * No state is kept between calls.
 */
#include "analysis_support.h"

#include <algorithm>
#include <memory>

#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"

namespace quillet::analysis::test {

namespace {

// A value outside the listed cases also leaves the switch and is named "information", so no path
// ends without a return.
const char* severity_name(Severity s) {
    switch (s) {
        case Severity::error:
            return "error";
        case Severity::warning:
            return "warning";
        case Severity::information:
            break;
    }
    return "information";
}

const char* kind_name(TokenKind k) {
    switch (k) {
        case TokenKind::keyword:
            return "keyword";
        case TokenKind::line_number:
            return "line_number";
        case TokenKind::number:
            return "number";
        case TokenKind::string:
            return "string";
        case TokenKind::comment:
            return "comment";
        case TokenKind::variable:
            break;
    }
    return "variable";
}

// Where each line of a text begins, its line ends told apart here as the
// test's own reckoning, not the analysis's.
std::vector<std::size_t> line_starts(const std::string& text) {
    std::vector<std::size_t> starts = {0};
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Stepping onto the LF makes CR LF one line end: "A\r\nB" starts lines at 0 and 3, where
        // two pushes would add a false line at 2.
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        if (text[k] == '\n' || text[k] == '\r') starts.push_back(k + 1);
    }
    return starts;
}

}  // namespace

std::string describe(const Diagnostic& d) {
    // The end line is written only when it differs from the first: "1:0-2" within a line,
    // "1:5-2:3" across two.
    return std::to_string(d.span.begin.line) + ":" + std::to_string(d.span.begin.byte) + "-" +
           (d.span.end.line != d.span.begin.line ? std::to_string(d.span.end.line) + ":" : "") +
           std::to_string(d.span.end.byte) + " " + severity_name(d.severity) + " " +
           std::string(d.code) + " " + d.message;
}

std::vector<std::string> describe(const std::vector<Diagnostic>& ds) {
    std::vector<std::string> out;
    for (const Diagnostic& d : ds) out.push_back(describe(d));
    return out;
}

std::string describe(const Token& t) {
    return std::to_string(t.line) + ":" + std::to_string(t.begin) + "-" +
           std::to_string(t.begin + t.length) + " " + kind_name(t.kind);
}

std::vector<std::string> describe(const std::vector<Token>& ts) {
    std::vector<std::string> out;
    for (const Token& t : ts) out.push_back(describe(t));
    return out;
}

std::string describe(const Span& s) {
    return std::to_string(s.begin.line) + ":" + std::to_string(s.begin.byte) + "-" +
           std::to_string(s.end.line) + ":" + std::to_string(s.end.byte);
}

std::vector<std::string> diagnostics_of(const std::string& text) {
    return describe(Document(text).diagnostics());
}

std::string apply(const std::string& text, std::vector<TextEdit> edits) {
    std::vector<std::size_t> starts = line_starts(text);
    // A line past the last makes at() throw, but a byte past its line's end is not checked and
    // runs on into the next line.
    auto offset = [&](Place p) { return starts.at(p.line) + p.byte; };
    // Last edit first: offsets are those of the unedited text, and a replacement shifts only what
    // comes after it, so the edits still to do keep their places.
    std::sort(edits.begin(), edits.end(), [&](const TextEdit& a, const TextEdit& b) {
        return offset(a.span.begin) > offset(b.span.begin);
    });
    std::string out = text;
    for (const TextEdit& e : edits) {
        std::size_t begin = offset(e.span.begin);
        out.replace(begin, offset(e.span.end) - begin, e.text);
    }
    return out;
}

std::vector<std::string> converted(const std::string& text) {
    platform::TextReader reader;
    reader.attach(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    auto line = std::make_unique<LineState>();
    std::vector<std::string> out;
    LoopResult loop = convert_lines(reader, *line, records_to([&](std::span<const std::uint8_t> r) {
                                        std::string hex;
                                        char byte[4];
                                        for (std::uint8_t b : r) {
                                            // Two digits, a blank and the terminating zero fill
                                            // the four bytes exactly; each record therefore ends
                                            // in a blank, as in "0D ".
                                            std::snprintf(byte, sizeof byte, "%02X ", b);
                                            hex += byte;
                                        }
                                        out.push_back(hex);
                                        return true;
                                    }));
    // Records collected before the refused line stay in the result, so a test sees both them and
    // the message.
    if (loop.end == LoopEnd::line_error) out.push_back(line_error_message(loop.failed));
    return out;
}

}  // namespace quillet::analysis::test
