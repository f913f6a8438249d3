// A document of any bytes, held as an editor's text or read as a file (the
// web page's way: a byte-order mark, UTF-16), then edits of any kind at any
// places, as an editor sends them: after every edit the analysis that
// judged only what the edit touched must say what a fresh analysis of the
// whole text says, and hold the same text. Nothing may crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "fuzz/fuzz_check.h"

namespace {

using quillet::analysis::CodeAction;
using quillet::analysis::Diagnostic;
using quillet::analysis::Document;
using quillet::analysis::Place;
using quillet::analysis::Span;

std::string described(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics) {
        text += std::to_string(d.span.begin.line) + ":" + std::to_string(d.span.begin.byte) + "-" +
                std::to_string(d.span.end.line) + ":" + std::to_string(d.span.end.byte) + " " +
                std::string(d.code) + " " + d.message + "\n";
    }
    return text;
}

// A place of the document: a line, and a byte of it up to its end.
Place place_in(const Document& doc, FuzzedDataProvider& data) {
    std::size_t line = data.ConsumeIntegralInRange<std::size_t>(0, doc.line_count() - 1);
    std::size_t byte = data.ConsumeIntegralInRange<std::size_t>(0, doc.line(line).size());
    return {line, byte};
}

bool before(const Place& a, const Place& b) {
    return a.line < b.line || (a.line == b.line && a.byte <= b.byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    bool as_file = data.ConsumeBool();
    Document doc(data.ConsumeRandomLengthString(2048), as_file);
    FUZZ_CHECK(doc.line_count() >= 1, "a document has a line");
    for (int edits = 0; edits < 8 && data.remaining_bytes() > 0; ++edits) {
        Place a = place_in(doc, data);
        Place b = place_in(doc, data);
        Span span = before(a, b) ? Span{a, b} : Span{b, a};
        doc.edit(span, data.ConsumeRandomLengthString(24));
        Document fresh(doc.text(), as_file);
        FUZZ_CHECK(fresh.line_count() == doc.line_count(), "the lines of the edited text");
        FUZZ_CHECK(described(doc.diagnostics()) == described(fresh.diagnostics()),
                   "after an edit\n" + described(doc.diagnostics()) + "fresh\n" +
                       described(fresh.diagnostics()));
    }
    // What a document answers must not crash, wherever it is asked.
    for (int asks = 0; asks < 4 && data.remaining_bytes() > 0; ++asks) {
        Place at = place_in(doc, data);
        doc.hover(at);
        doc.definition(at);
        doc.references(at);
        doc.rename_range(at);
        doc.complete(at);
        for (const CodeAction& action : doc.actions({at, at})) doc.action_edits(action.change);
    }
    doc.tokens(0, doc.line_count());
    doc.format();
    doc.symbols();
    return 0;
}
