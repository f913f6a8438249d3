/*
 * Writes the analysis's results as protocol JSON straight into a JsonWriter, with no tree of
 * values in between. Each public function writes one complete value, so it can follow a key or
 * stand in an array, and the larger shapes are built from the smaller ones down to range.
 * DocumentColumns brings the text and the encoding that turn byte places into the editor's
 * columns. Keys are written in alphabetical order within each object.
 */
#include "quillet-lsp/to_protocol.h"

#include <algorithm>
#include <utility>

namespace quillet::lsp::to_protocol {

namespace {

// The semantic token types and modifiers, in the order of the legend sent.
constexpr std::string_view token_types[] = {"keyword", "number", "string", "comment", "variable"};
// A modifier is sent as a bit, not an index: the entry at index k is the bit 1 << k, so
// "declaration" is 1.
constexpr std::string_view token_modifiers[] = {"declaration"};

// A token's type in the legend, and its modifiers.
std::pair<int, int> type_of(analysis::TokenKind kind) {
    // The first number is an index into token_types, the second a set of bits from
    // token_modifiers. A line number is thus {1, 1}, a "number" that is also a "declaration".
    // Reordering either table means changing these values too.
    switch (kind) {
        case analysis::TokenKind::keyword:
            return {0, 0};
        case analysis::TokenKind::line_number:
            return {1, 1};
        case analysis::TokenKind::number:
            return {1, 0};
        case analysis::TokenKind::string:
            return {2, 0};
        case analysis::TokenKind::comment:
            return {3, 0};
        case analysis::TokenKind::variable:
            break;
    }
    return {4, 0};
}

// The numbers are the protocol's own for error, warning and information.
int severity_number(analysis::Severity severity) {
    switch (severity) {
        case analysis::Severity::error:
            return 1;
        case analysis::Severity::warning:
            return 2;
        case analysis::Severity::information:
            break;
    }
    return 3;
}

// A position: its line, and the editor's column of the character that holds
// the byte, or (`end`) just past the character before it.
void position(JsonWriter& w, const DocumentColumns& columns, analysis::Place place, bool end) {
    std::string_view line =
        place.line < columns.doc.line_count() ? columns.doc.line(place.line) : std::string_view{};
    std::size_t column = end ? end_column_of(line, place.byte, columns.encoding)
                             : column_of(line, place.byte, columns.encoding);
    w.object().key("character").number(column).key("line").number(place.line).end_object();
}

template <std::size_t n>
void strings(JsonWriter& w, const std::string_view (&list)[n]) {
    w.array();
    for (std::string_view item : list) w.string(item);
    w.end_array();
}

}  // namespace

// The two ends are rounded outwards to whole characters. In UTF-16, a span over only the first
// byte of a two-byte character at the line's start runs from column 0 to 1; with column_of for
// both ends it would be empty.
void range(JsonWriter& w, const DocumentColumns& columns, analysis::Span span) {
    w.object().key("end");
    position(w, columns, span.end, true);
    w.key("start");
    position(w, columns, span.begin, false);
    w.end_object();
}

void location(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
              analysis::Span span) {
    w.object().key("range");
    range(w, columns, span);
    w.key("uri").string(uri).end_object();
}

// The spans all belong to the one document `uri` names; with no spans the result is an empty
// array.
void locations(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
               const std::vector<analysis::Span>& spans) {
    w.array();
    for (const analysis::Span& span : spans) location(w, columns, uri, span);
    w.end_array();
}

void text_edits(JsonWriter& w, const DocumentColumns& columns,
                const std::vector<analysis::TextEdit>& edits) {
    w.array();
    for (const analysis::TextEdit& edit : edits) {
        w.object().key("newText").string(edit.text).key("range");
        range(w, columns, edit.span);
        w.end_object();
    }
    w.end_array();
}

void workspace_edit(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                    const std::vector<analysis::TextEdit>& edits) {
    // The uri is itself a key, with the array of edits as its value, so the edit touches a single
    // document.
    w.object().key("changes").object().key(uri);
    text_edits(w, columns, edits);
    w.end_object().end_object();
}

void diagnostics(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                 long long version) {
    // The editor replaces what it showed for this uri with the list sent, so the whole list is
    // written each time, even when empty. The version tells it which text the ranges were measured
    // in.
    w.object().key("diagnostics").array();
    for (const analysis::Diagnostic& d : columns.doc.diagnostics()) {
        w.object().key("code").string(d.code).key("message").string(d.message).key("range");
        range(w, columns, d.span);
        w.key("severity").number(severity_number(d.severity));
        w.key("source").string("quillet").end_object();
    }
    w.end_array().key("uri").string(uri).key("version").number(version).end_object();
}

void no_diagnostics(JsonWriter& w, std::string_view uri) {
    // The empty array replaces what was shown before; no version is written, as there is no open
    // text to match it to.
    w.object().key("diagnostics").array().end_array().key("uri").string(uri).end_object();
}

// Five numbers a token, its line and its column relative to the token
// before (the column only within the same line). The analysis is asked a
// block of lines at a time: a large program has millions of tokens.
void semantic_tokens(JsonWriter& w, const DocumentColumns& columns, std::size_t first,
                     std::size_t last) {
    constexpr std::size_t lines_a_block = 1024;
    const analysis::Document& doc = columns.doc;
    std::size_t line_before = 0, column_before = 0;
    w.object().key("data").array();
    for (std::size_t from = first; from < last; from += lines_a_block) {
        for (const analysis::Token& t : doc.tokens(from, std::min(last, from + lines_a_block))) {
            std::string_view line = doc.line(t.line);
            std::size_t column = column_of(line, t.begin, columns.encoding);
            // Lengths are in the editor's columns, not bytes: a string of two quotes around one
            // two-byte character is 4 bytes, but 3 columns in UTF-16.
            std::size_t length = end_column_of(line, t.begin + t.length, columns.encoding) - column;
            // Skipped before the two positions below are updated, so the next token stays relative
            // to the last one actually written.
            if (length == 0) continue;
            // The subtractions are unsigned, so tokens must come in ascending order of line and
            // column or they would wrap around. Tokens at (5, 4), (5, 10) and (7, 2) give the
            // pairs 5 4, 0 6 and 2 2.
            std::size_t delta_line = t.line - line_before;
            auto [type, modifiers] = type_of(t.kind);
            w.number(delta_line).number(delta_line == 0 ? column - column_before : column);
            w.number(length).number(type).number(modifiers);
            line_before = t.line;
            // The column where the token starts, not where it ends, is what the next delta counts
            // from.
            column_before = column;
        }
    }
    w.end_array().end_object();
}

void hover(JsonWriter& w, const std::optional<std::string>& text) {
    // A null result tells the editor that there is nothing to show here.
    if (!text) {
        w.null();
        return;
    }
    // Declared as plain text so that the editor does not read characters such as * or _ as
    // Markdown.
    w.object().key("contents").object().key("kind").string("plaintext");
    w.key("value").string(*text).end_object().end_object();
}

void code_actions(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                  const std::vector<analysis::CodeAction>& actions, bool show_disabled) {
    w.array();
    for (const analysis::CodeAction& a : actions) {
        // A reason that is not empty marks the action as disabled. Each action written then has
        // either "disabled" or "edit", not both.
        bool disabled = !a.disabled_reason.empty();
        if (disabled && !show_disabled) continue;
        w.object();
        if (disabled) {
            w.key("disabled").object().key("reason").string(a.disabled_reason).end_object();
        } else {
            w.key("edit");
            workspace_edit(w, columns, uri, a.edits);
        }
        w.key("kind").string("refactor.rewrite").key("title").string(a.title).end_object();
    }
    w.end_array();
}

void completions(JsonWriter& w, const std::vector<analysis::Completion>& completions) {
    // A bare array, not a list object, tells the editor that the list is complete and can be
    // filtered as the user types on.
    w.array();
    for (const analysis::Completion& c : completions)
        w.object().key("detail").string(c.detail).key("label").string(c.label).end_object();
    w.end_array();
}

void document_symbols(JsonWriter& w, const DocumentColumns& columns,
                      const std::vector<analysis::Symbol>& symbols) {
    constexpr int function_kind = 12;
    w.array();
    for (const analysis::Symbol& s : symbols) {
        w.object().key("kind").number(function_kind).key("name").string(s.name).key("range");
        range(w, columns, s.span);
        // The protocol requires the selection range to lie within the full range; writing the same
        // span twice satisfies that.
        w.key("selectionRange");
        range(w, columns, s.span);
        w.end_object();
    }
    w.end_array();
}

void initialize_result(JsonWriter& w, Encoding encoding) {
    // What is announced here has to match the tables in server.cpp: a provider without its row
    // there would have its requests answered with method_not_found.
    w.object().key("capabilities").object();
    w.key("codeActionProvider").boolean(true);
    w.key("completionProvider").object().key("triggerCharacters").array().string(" ");
    w.end_array().end_object();
    w.key("definitionProvider").boolean(true);
    w.key("documentFormattingProvider").boolean(true);
    w.key("documentSymbolProvider").boolean(true);
    w.key("hoverProvider").boolean(true);
    // Has to be the encoding that later DocumentColumns carry, or each column after a non-ASCII
    // character could be off.
    w.key("positionEncoding").string(encoding == Encoding::utf8 ? "utf-8" : "utf-16");
    w.key("referencesProvider").boolean(true);
    w.key("renameProvider").object().key("prepareProvider").boolean(true).end_object();
    w.key("semanticTokensProvider").object().key("full").boolean(true);
    w.key("legend").object().key("tokenModifiers");
    // The legend is written from the same tables type_of refers to, so the editor looks its
    // numbers up in the same order.
    strings(w, token_modifiers);
    w.key("tokenTypes");
    strings(w, token_types);
    w.end_object().key("range").boolean(true).end_object();
    // A change value of 2 asks for incremental sync: didChange then brings edited ranges, not
    // necessarily the full text.
    w.key("textDocumentSync").object().key("change").number(2).key("openClose").boolean(true);
    w.end_object();
    w.end_object();
    w.key("serverInfo").object().key("name").string("quillet-lsp");
    w.key("version").string(QUILLET_VERSION).end_object();
    w.end_object();
}

}  // namespace quillet::lsp::to_protocol
