/*
 * Sorts an incoming body into a Message or a Refused, and wraps outgoing results, errors and
 * notifications in their JSON-RPC envelope. read returns its refusals as values holding the id and
 * code that answer_error needs. The writers build the envelope with JsonWriter, members in name
 * order, and pass it to write_message, whose success they return.
 */
#include "quillet-lsp/jsonrpc.h"

#include <utility>

#include "quillet-lsp/json_writer.h"
#include "quillet-lsp/transport.h"

namespace quillet::lsp::jsonrpc {

namespace {

using json = nlohmann::json;

// An id of null or a fraction such as 1.5 is refused.
bool is_id(const json& id) {
    return id.is_number_integer() || id.is_string();
}

void write_id(JsonWriter& w, const json& id) {
    if (id.is_string()) {
        w.string(id.get_ref<const std::string&>());
    } else if (id.is_number_unsigned()) {
        w.number(id.get<unsigned long long>());
    } else if (id.is_number_integer()) {
        w.number(id.get<long long>());
    } else {
        w.null();
    }
}

// What is wrong with the members every message has, if anything.
std::string fault_of(const json& message) {
    auto jsonrpc = message.find("jsonrpc");
    if (jsonrpc == message.end()) return "jsonrpc is missing";
    if (!jsonrpc->is_string() || jsonrpc->get_ref<const std::string&>() != "2.0")
        return "jsonrpc is not \"2.0\"";
    auto method = message.find("method");
    if (method == message.end()) return "method is missing";
    if (!method->is_string()) return "method is no string";
    return {};
}

}  // namespace

std::variant<Message, Refused> read(std::string_view body) {
    // The false turns the parser's exceptions off; bad text comes back as a discarded value
    // instead.
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) return Refused{nullptr, parse_error, "the message is no JSON"};
    if (!message.is_object()) return Refused{nullptr, invalid_request, "the message is no object"};
    // Decided before the id and jsonrpc are checked, so an answer is never refused for them. With
    // a method present, the message is read as a request or notification even if it also has a
    // result.
    if (!message.contains("method") && (message.contains("result") || message.contains("error")))
        return Message{Message::Kind::answer, nullptr, {}, {}};
    auto id = message.find("id");
    bool has_id = id != message.end();
    if (has_id && !is_id(*id))
        return Refused{nullptr, invalid_request, "id is neither an integer nor a string"};
    // Kept for the refusal below, so that the editor can match the error to its request; null when
    // the message has no id.
    json valid_id = has_id ? *id : json(nullptr);
    if (std::string fault = fault_of(message); !fault.empty())
        return Refused{std::move(valid_id), invalid_request, std::move(fault)};
    Message m{has_id ? Message::Kind::request : Message::Kind::notification, std::move(valid_id),
              message["method"].get<std::string>(), json::object()};
    // Moved out of the message: the text of a document may be megabytes.
    if (auto params = message.find("params"); params != message.end())
        m.params = std::move(*params);
    return m;
}

// The result is written where it stands, not copied into the message: the
// tokens of a large program are megabytes.
bool answer(platform::BufferedOutput& out, const json& id, std::string_view result) {
    JsonWriter w;
    w.object().key("id");
    write_id(w, id);
    // The object is left open after the key. For id 7 the writer holds
    // {"id":7,"jsonrpc":"2.0","result": and the last piece closes it, so result must be one
    // complete JSON value.
    w.key("jsonrpc").string("2.0").key("result");
    return write_message(out, {w.text(), result, "}"});
}

bool answer_error(platform::BufferedOutput& out, const json& id, int code,
                  std::string_view message) {
    JsonWriter w;
    w.object().key("error").object().key("code").number(code).key("message").string(message);
    w.end_object().key("id");
    write_id(w, id);
    w.key("jsonrpc").string("2.0").end_object();
    return write_message(out, w.text());
}

bool notify(platform::BufferedOutput& out, std::string_view method, std::string_view params) {
    JsonWriter w;
    // Left open like an answer: params must be complete JSON text, and the closing brace follows
    // it.
    w.object().key("jsonrpc").string("2.0").key("method").string(method).key("params");
    return write_message(out, {w.text(), params, "}"});
}

}  // namespace quillet::lsp::jsonrpc
