/*
 * Serves an editor over JSON-RPC, one message at a time: serve reads a message, take_message
 * parses and sorts it, and the handlers work on the open documents held in the state. Positions
 * are turned from the editor's columns into bytes on the way in and back on the way out, always
 * against the document's present text. Handlers signal bad input by throwing, which becomes an
 * error answer for a request and silence for a notification. Large results are written directly as
 * text instead of being built as JSON values.
 */
#include "quillet-lsp/server.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "quillet-lsp/lsp_messages.h"
#include "quillet-lsp/messages.h"

namespace quillet::lsp {

namespace {

using json = nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int server_not_initialized = -32002;
constexpr int request_failed = -32803;

// The semantic token types and modifiers, in the order of the legend sent.
const json token_types = {"keyword", "number", "string", "comment", "variable"};
// Both lists are the other half of type_of: a token type is sent as its index in the first,
// modifiers as a bit set where bit 0 is "declaration". Reordering one side alone would miscolour
// the tokens.
const json token_modifiers = {"declaration"};

// A request's parameters that do not say what the request needs.
struct BadParams {
    // Thrown while parameters are read; take_request turns it into invalid_params, and
    // take_message drops it for a notification.
    std::string what;
};

// A request that cannot be done, with the words to tell the editor.
struct Failed {
    // For parameters that were well formed but ask for something the analysis refuses, so the code
    // travels with the words.
    int code;
    std::string message;
};

bool send(LspState& st, const json& message) {
    // Program text may hold bytes that are no UTF-8, on which dump would throw by default; with
    // this handler they become U+FFFD.
    return write_message(st.out, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool respond(LspState& st, const json& id, json result) {
    return send(st, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// An answer whose result is already JSON text.
bool respond_raw(LspState& st, const json& id, const std::string& result) {
    // The result is spliced in unchecked, so it must already be one complete JSON value.
    return write_message(st.out,
                         R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":)" + result + "}");
}

bool respond_error(LspState& st, const json& id, int code, const std::string& message) {
    return send(
        st, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

bool notify(LspState& st, const std::string& method, json params) {
    return send(st, {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// ---- What the editor sends, read with the document's own lines ----------

const json& member(const json& object, const char* name) {
    // Looking a name up this way gives a missing member its own message to the editor. The
    // reference returned points into the object and lives no longer than it.
    if (!object.is_object()) throw BadParams{std::string("no ") + name};
    auto at = object.find(name);
    if (at == object.end()) throw BadParams{std::string("no ") + name};
    return *at;
}

std::size_t whole_number(const json& value, const char* name) {
    // A fraction such as 2.0 is refused as well as -1: the parser keeps it as a floating-point
    // number. The sign must be checked before the value is taken as unsigned.
    if (!value.is_number_integer() || value.get<long long>() < 0)
        throw BadParams{std::string(name) + " is no whole number"};
    return value.get<std::size_t>();
}

std::string text_of(const json& value, const char* name) {
    if (!value.is_string()) throw BadParams{std::string(name) + " is no string"};
    return value.get<std::string>();
}

std::string uri_of(const json& params) {
    return text_of(member(member(params, "textDocument"), "uri"), "uri");
}

OpenDocument& open_document(LspState& st, const json& params) {
    // The map keeps its entries in place, so the reference stays good until this document is
    // closed, even if others are opened.
    auto at = st.documents.find(uri_of(params));
    if (at == st.documents.end()) throw BadParams{"the document is not open"};
    return at->second;
}

analysis::Place place_of(const LspState& st, const analysis::Document& doc, const json& position) {
    std::size_t line = whole_number(member(position, "line"), "line");
    std::size_t column = whole_number(member(position, "character"), "character");
    if (line >= doc.line_count()) {
        std::size_t last = doc.line_count() - 1;
        return {last, doc.line(last).size()};
    }
    return {line, byte_of(doc.line(line), column, st.encoding)};
}

analysis::Span span_of(const LspState& st, const analysis::Document& doc, const json& range) {
    return {place_of(st, doc, member(range, "start")), place_of(st, doc, member(range, "end"))};
}

// ---- What the server sends, in the editor's columns -----------------------

json position_json(const LspState& st, const analysis::Document& doc, analysis::Place place,
                   bool end) {
    std::string_view line = place.line < doc.line_count() ? doc.line(place.line) : "";
    // The two ends of a range round outwards, so that a range never cuts a character. If a span
    // covers just the first of the two bytes of an "é" at the line's start, it begins at column 0
    // and ends, in UTF-16, at column 1. A line past the document's end counts as empty and gives
    // column 0.
    std::size_t column = end ? end_column_of(line, place.byte, st.encoding)
                             : column_of(line, place.byte, st.encoding);
    return {{"line", place.line}, {"character", column}};
}

json range_json(const LspState& st, const analysis::Document& doc, analysis::Span span) {
    return {{"start", position_json(st, doc, span.begin, false)},
            {"end", position_json(st, doc, span.end, true)}};
}

json location_json(const LspState& st, const std::string& uri, const analysis::Document& doc,
                   analysis::Span span) {
    return {{"uri", uri}, {"range", range_json(st, doc, span)}};
}

json edits_json(const LspState& st, const analysis::Document& doc,
                const std::vector<analysis::TextEdit>& edits) {
    // Started as an array, because a default JSON value is null and would be sent as such when
    // there are no edits.
    json list = json::array();
    for (const analysis::TextEdit& edit : edits)
        list.push_back({{"range", range_json(st, doc, edit.span)}, {"newText", edit.text}});
    return list;
}

int severity_number(analysis::Severity severity) {
    // The numbers are the protocol's: 1 error, 2 warning, 3 information.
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

// A text as a JSON string, quotes included; bytes that are no UTF-8 become
// U+FFFD, as the protocol's JSON must be UTF-8.
std::string json_string(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A range's text in the editor's columns.
std::string range_text(const LspState& st, const analysis::Document& doc, analysis::Span span) {
    // Must give the same places as position_json, just as text: begin rounds down to the start of
    // a character, end rounds up past it.
    auto place = [&](analysis::Place p, bool end) {
        std::string_view line = p.line < doc.line_count() ? doc.line(p.line) : "";
        std::size_t column =
            end ? end_column_of(line, p.byte, st.encoding) : column_of(line, p.byte, st.encoding);
        return R"({"line":)" + std::to_string(p.line) + R"(,"character":)" +
               std::to_string(column) + "}";
    };
    return R"({"start":)" + place(span.begin, false) + R"(,"end":)" + place(span.end, true) + "}";
}

// Sent after every change of a document, with every diagnostic of it: the
// message is written as text, not built of JSON values, since a large
// program has thousands of them and the editor waits for them.
bool publish_diagnostics(LspState& st, const std::string& uri, const OpenDocument& open) {
    // With no diagnostics the list stays empty and is sent all the same: the editor replaces what
    // it showed before, so this clears findings that an edit has mended.
    std::string list;
    for (const analysis::Diagnostic& d : open.document->diagnostics()) {
        if (!list.empty()) list += ',';
        list += R"({"range":)" + range_text(st, *open.document, d.span) + R"(,"severity":)" +
                std::to_string(severity_number(d.severity)) + R"(,"code":)" +
                json_string(std::string(d.code)) + R"(,"source":"quillet","message":)" +
                json_string(d.message) + "}";
    }
    // The version tells the editor which state of the text these findings belong to.
    return write_message(st.out, R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics",)"
                                 R"("params":{"uri":)" +
                                     json_string(uri) + R"(,"version":)" +
                                     std::to_string(open.version) + R"(,"diagnostics":[)" + list +
                                     "]}}");
}

// A token's type in the legend, and its modifiers.
std::pair<int, int> type_of(analysis::TokenKind kind) {
    switch (kind) {
        case analysis::TokenKind::keyword:
            return {0, 0};
        case analysis::TokenKind::line_number:
            // The number that starts a program line is a number with the "declaration" bit set,
            // which sets it apart from the numbers within statements.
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

// The tokens of the lines from `first` to `last` as the protocol packs them,
// five numbers each, the line and the column relative to the token before,
// written straight into the text of the answer: a large program has
// millions of them, which as JSON values would take many times the memory
// of the document. The analysis is asked a block of lines at a time, for
// the same reason.
std::string token_data(const LspState& st, const analysis::Document& doc, std::size_t first,
                       std::size_t last) {
    constexpr std::size_t lines_a_block = 1024;
    std::string data = "[";
    std::size_t line_before = 0, column_before = 0;
    auto add = [&data](std::size_t value) {
        // The text starts with "[", so a size above 1 means a number has been written and a comma
        // is due.
        if (data.size() > 1) data += ',';
        data += std::to_string(value);
    };
    // The last block is cut at the end asked for; the position before is kept from block to block,
    // so the deltas run on across the seams.
    for (std::size_t from = first; from < last; from += lines_a_block) {
        for (const analysis::Token& t : doc.tokens(from, std::min(last, from + lines_a_block))) {
            std::string_view line = doc.line(t.line);
            std::size_t column = column_of(line, t.begin, st.encoding);
            std::size_t length = end_column_of(line, t.begin + t.length, st.encoding) - column;
            // Skipped before the position is remembered, so that the next token is measured from
            // the last one really sent.
            if (length == 0) continue;
            std::size_t delta_line = t.line - line_before;
            auto [type, modifiers] = type_of(t.kind);
            add(delta_line);
            add(delta_line == 0 ? column - column_before : column);
            add(length);
            add(static_cast<std::size_t>(type));
            add(static_cast<std::size_t>(modifiers));
            line_before = t.line;
            column_before = column;
        }
    }
    return data + "]";
}

// ---- The requests and notifications ---------------------------------------

bool offers(const json& list, const char* value) {
    // A member of another kind is taken as offering nothing, not as an error.
    if (!list.is_array()) return false;
    for (const json& item : list) {
        if (item.is_string() && item.get<std::string>() == value) return true;
    }
    return false;
}

json initialize(LspState& st, const json& params) {
    // The const operator[] must not be asked for a missing key, so contains goes first. Without
    // capabilities the lookups below find their defaults in an empty object.
    const json& capabilities = params.is_object() && params.contains("capabilities")
                                   ? params["capabilities"]
                                   : json::object();
    json encodings =
        capabilities.value(json::json_pointer("/general/positionEncodings"), json::array());
    // UTF-16 is what the protocol falls back on when the two sides agree on nothing else, so it
    // also stands for an editor that offers neither of the two.
    st.encoding = offers(encodings, "utf-8") ? Encoding::utf8 : Encoding::utf16;
    st.disabled_actions =
        capabilities.value(json::json_pointer("/textDocument/codeAction/disabledSupport"), false);
    // Set after the capabilities are read: if a lookup above throws, the editor gets an error and
    // the server still counts as uninitialized.
    st.initialized = true;
    // What is promised here must match the methods handled in answer, take_request and
    // take_notification. Change kind 2 asks for edits by range, which did_change applies one by
    // one.
    return {{"capabilities",
             {{"positionEncoding", st.encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"semanticTokensProvider",
               {{"legend", {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}}},
                {"full", true},
                {"range", true}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"codeActionProvider", true},
              {"documentFormattingProvider", true},
              {"completionProvider", {{"triggerCharacters", json::array({" "})}}},
              {"documentSymbolProvider", true}}},
            {"serverInfo", {{"name", "quillet-lsp"}, {"version", QUILLET_VERSION}}}};
}

// The text is taken out of the message, not copied: a program may be
// megabytes long.
void did_open(LspState& st, json& params) {
    // A missing member makes at throw a JSON exception, which take_message catches, so the
    // notification is dropped before any document is touched.
    json& item = params.at("textDocument");
    std::string uri = text_of(member(item, "uri"), "uri");
    json& text = item.at("text");
    if (!text.is_string()) throw BadParams{"text is no string"};
    // Made before it is filed, so that a document that cannot be opened
    // leaves no entry without one.
    auto document = std::make_unique<analysis::Document>(std::move(text.get_ref<std::string&>()));
    // Opening a URI that is already open replaces its document.
    OpenDocument& open = st.documents[uri];
    open.document = std::move(document);
    open.version = item.value("version", 0LL);
    publish_diagnostics(st, uri, open);
}

void did_change(LspState& st, const json& params) {
    OpenDocument& open = open_document(st, params);
    const json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"contentChanges is no list"};
    // The order matters: the range of each change is meant for the text as the changes before it
    // left it, so it is converted against the document at that moment and not all at once up
    // front.
    for (const json& change : changes) {
        std::string text = text_of(member(change, "text"), "text");
        if (change.contains("range")) {
            open.document->edit(span_of(st, *open.document, change["range"]), text);
        } else {
            // A change without a range carries the whole new text, so the document is made afresh.
            open.document = std::make_unique<analysis::Document>(std::move(text));
        }
    }
    // Without a version in the message the last known one stays.
    open.version = member(params, "textDocument").value("version", open.version);
    publish_diagnostics(st, uri_of(params), open);
}

void did_close(LspState& st, const json& params) {
    std::string uri = uri_of(params);
    st.documents.erase(uri);
    // The editor keeps showing the findings until told otherwise, so an empty list takes them
    // away. Closing a URI that is not open erases nothing and still sends it.
    notify(st, "textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

// The answer to a request for tokens, as the text of its result.
std::string semantic_tokens(LspState& st, const json& params, bool in_range) {
    const analysis::Document& doc = *open_document(st, params).document;
    std::size_t first = 0, last = doc.line_count();
    if (in_range) {
        analysis::Span span = span_of(st, doc, member(params, "range"));
        first = span.begin.line;
        last = std::min(doc.line_count(), span.end.line + 1);
    }
    return "{\"data\":" + token_data(st, doc, first, last) + "}";
}

json hover(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    std::optional<std::string> text = doc.hover(place_of(st, doc, member(params, "position")));
    // A JSON null is a valid answer meaning nothing is known here; it is not the empty optional by
    // which answer reports an unknown method.
    if (!text) return nullptr;
    return {{"contents", {{"kind", "plaintext"}, {"value", *text}}}};
}

json definition(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    std::optional<analysis::Span> span =
        doc.definition(place_of(st, doc, member(params, "position")));
    if (!span) return nullptr;
    return location_json(st, uri_of(params), doc, *span);
}

json references(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    json list = json::array();
    for (const analysis::Span& span : doc.references(place_of(st, doc, member(params, "position"))))
        list.push_back(location_json(st, uri_of(params), doc, span));
    return list;
}

json prepare_rename(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    std::optional<analysis::Span> span =
        doc.rename_range(place_of(st, doc, member(params, "position")));
    // Null tells the editor that nothing at this place can be renamed, before it asks the user for
    // a new name.
    if (!span) return nullptr;
    return range_json(st, doc, *span);
}

json workspace_edit(LspState& st, const std::string& uri, const analysis::Document& doc,
                    const std::vector<analysis::TextEdit>& edits) {
    // The inner braces make an object with the URI as its key, since nlohmann reads a list of
    // pairs that begin with strings as an object.
    return {{"changes", {{uri, edits_json(st, doc, edits)}}}};
}

json rename(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    auto renamed = doc.rename(place_of(st, doc, member(params, "position")),
                              text_of(member(params, "newName"), "newName"));
    // The analysis returns either a refusal or edits. A refusal leaves by exception, so past this
    // point the variant must hold the edits that std::get takes.
    if (auto* refusal = std::get_if<analysis::Refusal>(&renamed))
        throw Failed{request_failed, refusal->message};
    return workspace_edit(st, uri_of(params), doc,
                          std::get<std::vector<analysis::TextEdit>>(renamed));
}

json code_actions(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    json list = json::array();
    for (const analysis::CodeAction& a : doc.actions(span_of(st, doc, member(params, "range")))) {
        json action = {{"title", a.title}, {"kind", "refactor.rewrite"}};
        // An action that cannot be done is sent with its reason if the editor said at initialize
        // that it can show such actions, and is left out otherwise. One that can be done carries
        // its edit along, so choosing it needs no second request.
        if (!a.disabled_reason.empty()) {
            if (!st.disabled_actions) continue;
            action["disabled"] = {{"reason", a.disabled_reason}};
        } else {
            action["edit"] = workspace_edit(st, uri_of(params), doc, a.edits);
        }
        list.push_back(std::move(action));
    }
    return list;
}

json formatting(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    // Only the document is taken from the request; formatting options such as a tab size are not
    // read.
    return edits_json(st, doc, doc.format());
}

json completion(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    json items = json::array();
    for (const analysis::Completion& c :
         doc.complete(place_of(st, doc, member(params, "position"))))
        items.push_back({{"label", c.label}, {"detail", c.detail}});
    return items;
}

json document_symbols(LspState& st, const json& params) {
    const analysis::Document& doc = *open_document(st, params).document;
    // The protocol's number for a function in its list of symbol kinds.
    constexpr int function_kind = 12;
    json list = json::array();
    for (const analysis::Symbol& s : doc.symbols()) {
        // The protocol wants the selection range inside the full range; using one range for both
        // satisfies that.
        json range = range_json(st, doc, s.span);
        list.push_back({{"name", s.name},
                        {"kind", function_kind},
                        {"range", range},
                        {"selectionRange", range}});
    }
    return list;
}

// The answer to a request, by its method; nothing for a method the server
// does not serve.
std::optional<json> answer(LspState& st, const std::string& method, const json& params) {
    if (method == "initialize") return initialize(st, params);
    if (method == "shutdown") {
        st.shut_down = true;
        // Wrapped as a JSON value so that the optional holds a null result; an empty optional
        // would be answered as an unknown method.
        return json(nullptr);
    }
    if (method == "textDocument/hover") return hover(st, params);
    if (method == "textDocument/definition") return definition(st, params);
    if (method == "textDocument/references") return references(st, params);
    if (method == "textDocument/prepareRename") return prepare_rename(st, params);
    if (method == "textDocument/rename") return rename(st, params);
    if (method == "textDocument/codeAction") return code_actions(st, params);
    if (method == "textDocument/formatting") return formatting(st, params);
    if (method == "textDocument/completion") return completion(st, params);
    if (method == "textDocument/documentSymbol") return document_symbols(st, params);
    return std::nullopt;
}

void take_notification(LspState& st, const std::string& method, json& params) {
    // Outside the span from initialize to shutdown notifications are dropped without a word, as
    // they have no answer to carry an error. Within it, a method not named below is ignored too.
    if (!st.initialized || st.shut_down) return;
    if (method == "textDocument/didOpen") did_open(st, params);
    if (method == "textDocument/didChange") did_change(st, params);
    if (method == "textDocument/didClose") did_close(st, params);
}

// Whether the message is a request (it has an id) the server must answer.
bool valid_id(const json& id) {
    // A null or fractional id is refused, although the message then still gets an error answer,
    // with a null id.
    return id.is_number_integer() || id.is_string();
}

void take_request(LspState& st, const json& id, const std::string& method, const json& params) {
    // The state checks come before the method is looked at, so an unknown method sent too early is
    // answered as not initialized, and any request after shutdown as invalid.
    if (!st.initialized && method != "initialize") {
        respond_error(st, id, server_not_initialized, "the server is not initialized");
        return;
    }
    if (st.shut_down) {
        respond_error(st, id, invalid_request, "the server is shut down");
        return;
    }
    try {
        bool full = method == "textDocument/semanticTokens/full";
        // Tokens are handled apart from answer because their result is ready-made text, which
        // respond_raw sends without building a JSON tree.
        if (full || method == "textDocument/semanticTokens/range") {
            respond_raw(st, id, semantic_tokens(st, params, !full));
            return;
        }
        std::optional<json> result = answer(st, method, params);
        if (!result) {
            respond_error(st, id, method_not_found, "no such method: " + method);
            return;
        }
        respond(st, id, std::move(*result));
    } catch (const BadParams& bad) {
        respond_error(st, id, invalid_params, bad.what);
    } catch (const Failed& failed) {
        respond_error(st, id, failed.code, failed.message);
    } catch (const json::exception& e) {
        respond_error(st, id, invalid_params, e.what());
    }
}

}  // namespace

std::optional<ExitStatus> take_message(LspState& st, const std::string& body) {
    // With exceptions turned off, text that does not parse comes back as a discarded value, tested
    // next.
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        respond_error(st, nullptr, parse_error, "the message is no JSON");
        return std::nullopt;
    }
    bool is_object = message.is_object();
    // An answer from the editor to a request of the server's: none is made.
    if (is_object && !message.contains("method") &&
        (message.contains("result") || message.contains("error")))
        return std::nullopt;
    // The tests run left to right, each relying on those before it: value and contains are asked
    // of an object, and the method's type after its presence. An array of messages fails the first
    // test and gets a single error.
    bool well_formed = is_object && message.value("jsonrpc", "") == "2.0" &&
                       message.contains("method") && message["method"].is_string() &&
                       (!message.contains("id") || valid_id(message["id"]));
    if (!well_formed) {
        // A usable id is given back so that the editor can match the error to its request;
        // otherwise the id is null.
        json id = is_object && message.contains("id") && valid_id(message["id"]) ? message["id"]
                                                                                 : json(nullptr);
        respond_error(st, id, invalid_request, "the message is no JSON-RPC request");
        return std::nullopt;
    }
    std::string method = message["method"].get<std::string>();
    // Moved out of the message: the text of a document may be megabytes.
    json params = message.contains("params") ? std::move(message["params"]) : json::object();
    // Handled ahead of the state checks, so it ends the run even before initialize.
    if (method == "exit") return st.shut_down ? ExitStatus::done : ExitStatus::refused;
    // The id is what makes a message a request, to be answered; without one it is a notification.
    // Moving the parameters out left the id in place.
    if (message.contains("id")) {
        take_request(st, message["id"], method, params);
        return std::nullopt;
    }
    try {
        take_notification(st, method, params);
    } catch (const BadParams&) {
        // A notification has no answer to say what was wrong with it.
    } catch (const json::exception&) {
    }
    return std::nullopt;
}

ExitStatus serve(LspState& st) {
    for (;;) {
        Incoming incoming = read_message(st.in);
        // The stream ending without an exit message counts as refused, even when shutdown came
        // first.
        if (incoming.read == Read::end) return ExitStatus::refused;
        // Without a valid length there is no telling where the next message begins, so the loop
        // stops here. The fault goes to standard error, as standard output carries the protocol.
        if (incoming.read == Read::bad_header) {
            std::fprintf(st.err, msg::lost_stream, incoming.fault.c_str());
            return ExitStatus::refused;
        }
        if (std::optional<ExitStatus> end = take_message(st, incoming.body)) return *end;
        // The handlers drop the results of their writes, so a lost connection is noticed here,
        // once per message, instead of in each of them.
        if (st.out.failed()) {
            std::fprintf(st.err, msg::cannot_write, std::strerror(st.out.error()));
            return ExitStatus::refused;
        }
    }
}

}  // namespace quillet::lsp
