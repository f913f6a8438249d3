/*
 * Answers each method in the same steps: find the open document by its URI, turn the editor's
 * positions into places, ask the analysis, and write the result through to_protocol into a
 * JsonWriter. The handlers share LspState: initialize fixes the encoding that all later position
 * conversions use, and did_open, did_change and did_close keep the map of documents the requests
 * read. Parameters that cannot be taken leave as a thrown BadParams. The three document
 * notifications return nothing and send diagnostics on st.out instead.
 */
#include "quillet-lsp/handlers.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "quillet-lsp/json_writer.h"
#include "quillet-lsp/jsonrpc.h"
#include "quillet-lsp/to_protocol.h"

namespace quillet::lsp::handlers {

namespace {

using from_protocol::BadParams;

DocumentColumns columns(const LspState& st, const analysis::Document& doc) {
    return {doc, st.encoding};
}

// The reference points into a std::map, so it stays valid while other documents are opened or
// closed, until this entry is erased.
OpenDocument& open_document(LspState& st, const Field& params) {
    auto at = st.documents.find(from_protocol::uri(params));
    if (at == st.documents.end()) throw BadParams{"the document is not open"};
    return at->second;
}

// The open document a request is about, and the place its position names.
struct AtPosition {
    // Borrowed from the open document, so an AtPosition must not be kept past a change that
    // replaces or closes it.
    const analysis::Document& doc;
    analysis::Place place;
};

AtPosition at_position(LspState& st, const Field& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    from_protocol::Position position = from_protocol::position(params.member("position"));
    return {doc, from_protocol::place(columns(st, doc), position)};
}

// Sent after every change of a document, with every diagnostic of it.
void publish_diagnostics(LspState& st, const std::string& uri, const OpenDocument& open) {
    JsonWriter w;
    to_protocol::diagnostics(w, columns(st, *open.document), uri, open.version);
    jsonrpc::notify(st.out, "textDocument/publishDiagnostics", w.text());
}

// The names the editor may give its position encodings in.
bool offers(const std::optional<Field>& list, const char* value) {
    if (!list) return false;
    bool found = false;
    // The walk goes on after a match, so that an entry that is no string is refused wherever it
    // stands in the list.
    for (std::size_t k = 0, n = list->list_size(); k < n; ++k) {
        if (list->item(k).text() == value) found = true;
    }
    return found;
}

// A member found by its path, each step of it an object that may be left out.
std::optional<Field> find(const Field& from, std::initializer_list<const char*> path) {
    std::optional<Field> at = from;
    for (const char* name : path) {
        at = at->optional_member(name);
        // A missing step ends the walk with nothing; a step that is there but is no object throws
        // BadParams from optional_member.
        if (!at) break;
    }
    return at;
}

std::string tokens(LspState& st, const Field& params, bool in_range) {
    const analysis::Document& doc = *open_document(st, params).document;
    DocumentColumns c = columns(st, doc);
    // Lines are counted half-open, from first up to but not including last; without a range that
    // is the whole document.
    std::size_t first = 0, last = doc.line_count();
    if (in_range) {
        analysis::Span span = from_protocol::span(c, from_protocol::range(params.member("range")));
        first = span.begin.line;
        last = std::min(doc.line_count(), span.end.line + 1);
    }
    JsonWriter w;
    to_protocol::semantic_tokens(w, c, first, last);
    return w.take();
}

// One of the changes of a didChange, read whole before any is made: a
// message with one wrong field changes nothing.
struct Change {
    std::optional<from_protocol::Range> range;  // none: the whole text
    std::string text;
};

}  // namespace

std::string initialize(LspState& st, Field params) {
    std::optional<Field> encodings = find(params, {"capabilities", "general", "positionEncodings"});
    std::optional<Field> disabled =
        find(params, {"capabilities", "textDocument", "codeAction", "disabledSupport"});
    // UTF-16 is the protocol's default, so UTF-8 is used only when the editor lists it. A missing
    // list counts as not offering it.
    st.encoding = offers(encodings, "utf-8") ? Encoding::utf8 : Encoding::utf16;
    st.disabled_actions = disabled && disabled->boolean();
    // Set after the reads that can throw, so refused parameters leave the session uninitialized.
    st.initialized = true;
    JsonWriter w;
    to_protocol::initialize_result(w, st.encoding);
    return w.take();
}

// Only records the request; the open documents stay as they are. The result is the JSON text null.
std::string shutdown(LspState& st, Field) {
    st.shut_down = true;
    return "null";
}

std::string hover(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    JsonWriter w;
    to_protocol::hover(w, at.doc.hover(at.place));
    return w.take();
}

std::string definition(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    std::optional<analysis::Span> span = at.doc.definition(at.place);
    JsonWriter w;
    if (span) {
        to_protocol::location(w, columns(st, at.doc), from_protocol::uri(params), *span);
    } else {
        w.null();
    }
    return w.take();
}

// With the declaration asked for, the line the references name comes
// first: where a target leads, or the line whose number is at the position.
std::string references(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    std::optional<Field> context = params.optional_member("context");
    // A context left out means no declaration, but a context without includeDeclaration is
    // refused.
    bool with_declaration = context && context->member("includeDeclaration").boolean();
    std::vector<analysis::Span> spans;
    if (with_declaration) {
        std::optional<analysis::Span> line = at.doc.definition(at.place);
        // definition finds nothing on a line's own number, so rename_range serves as the test for
        // standing on one; the span then covers that whole line, from byte 0 to its size.
        if (!line && at.doc.rename_range(at.place)) {
            std::size_t own = at.place.line;
            line = analysis::Span{{own, 0}, {own, at.doc.line(own).size()}};
        }
        if (line) spans.push_back(*line);
    }
    for (const analysis::Span& span : at.doc.references(at.place)) spans.push_back(span);
    JsonWriter w;
    to_protocol::locations(w, columns(st, at.doc), from_protocol::uri(params), spans);
    return w.take();
}

std::string prepare_rename(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    std::optional<analysis::Span> span = at.doc.rename_range(at.place);
    JsonWriter w;
    // A null result tells the editor that there is nothing to rename at this position.
    if (span) {
        to_protocol::range(w, columns(st, at.doc), *span);
    } else {
        w.null();
    }
    return w.take();
}

std::string rename(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    auto renamed = at.doc.rename(at.place, params.member("newName").text());
    // The refusal is looked for first, as std::get below would throw on it. Its message reaches
    // the editor as the error's text.
    if (auto* refusal = std::get_if<analysis::Refusal>(&renamed))
        throw RequestFailed{jsonrpc::request_failed, refusal->message};
    JsonWriter w;
    to_protocol::workspace_edit(w, columns(st, at.doc), from_protocol::uri(params),
                                std::get<std::vector<analysis::TextEdit>>(renamed));
    return w.take();
}

std::string code_action(LspState& st, Field params) {
    const analysis::Document& doc = *open_document(st, params).document;
    DocumentColumns c = columns(st, doc);
    analysis::Span span = from_protocol::span(c, from_protocol::range(params.member("range")));
    JsonWriter w;
    // disabled_actions was read from the editor's capabilities by initialize and goes along with
    // the actions to the writer.
    to_protocol::code_actions(w, c, from_protocol::uri(params), doc.actions(span),
                              st.disabled_actions);
    return w.take();
}

std::string formatting(LspState& st, Field params) {
    const analysis::Document& doc = *open_document(st, params).document;
    JsonWriter w;
    // The formatting options in the request are not read; format() takes none.
    to_protocol::text_edits(w, columns(st, doc), doc.format());
    return w.take();
}

std::string completion(LspState& st, Field params) {
    AtPosition at = at_position(st, params);
    JsonWriter w;
    to_protocol::completions(w, at.doc.complete(at.place));
    return w.take();
}

std::string document_symbol(LspState& st, Field params) {
    const analysis::Document& doc = *open_document(st, params).document;
    JsonWriter w;
    to_protocol::document_symbols(w, columns(st, doc), doc.symbols());
    return w.take();
}

std::string semantic_tokens_full(LspState& st, Field params) {
    return tokens(st, params, false);
}

std::string semantic_tokens_range(LspState& st, Field params) {
    return tokens(st, params, true);
}

// The text is taken out of the message, not copied: a program may be
// megabytes long.
void did_open(LspState& st, Field params) {
    Field item = params.member("textDocument");
    // Everything that can be refused is read before the map is touched, so a wrong message leaves
    // the open documents unchanged.
    std::string uri = item.member("uri").text();
    std::optional<Field> version = item.optional_member("version");
    long long number = version ? version->integer() : 0;
    std::string text = item.member("text").take_text();
    // Made before it is filed, so that a document that cannot be opened
    // leaves no entry without one.
    auto document = std::make_unique<analysis::Document>(std::move(text));
    // A second didOpen for the same URI finds the existing entry, and its document and version are
    // replaced.
    OpenDocument& open = st.documents[uri];
    open.document = std::move(document);
    open.version = number;
    publish_diagnostics(st, uri, open);
}

void did_change(LspState& st, Field params) {
    OpenDocument& open = open_document(st, params);
    std::optional<Field> version = params.member("textDocument").optional_member("version");
    // A change without a version keeps the number the document had.
    long long number = version ? version->integer() : open.version;
    Field list = params.member("contentChanges");
    std::vector<Change> changes(list.list_size());
    for (std::size_t k = 0; k < changes.size(); ++k) {
        Field change = list.item(k);
        std::optional<Field> range = change.optional_member("range");
        // Kept in the editor's lines and columns, since the text this range counts in may not
        // exist until the changes before it are made.
        if (range) changes[k].range = from_protocol::range(*range);
        changes[k].text = change.member("text").take_text();
    }
    for (Change& change : changes) {
        if (change.range) {
            analysis::Document& doc = *open.document;
            doc.edit(from_protocol::span(columns(st, doc), *change.range), change.text);
        } else {
            open.document = std::make_unique<analysis::Document>(std::move(change.text));
        }
    }
    open.version = number;
    // Sent once, after the last change. The URI can still be read from params, as only the texts
    // of the changes were moved out.
    publish_diagnostics(st, from_protocol::uri(params), open);
}

void did_close(LspState& st, Field params) {
    std::string uri = from_protocol::uri(params);
    // Closing a document that is not open is no error: erase does nothing, and the notification is
    // sent all the same.
    st.documents.erase(uri);
    JsonWriter w;
    to_protocol::no_diagnostics(w, uri);
    jsonrpc::notify(st.out, "textDocument/publishDiagnostics", w.text());
}

}  // namespace quillet::lsp::handlers
