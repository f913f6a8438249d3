/*
 * Runs the session loop: reads a message from the input stream, parses its body and finds the
 * handler for its method name in one of two constant tables. take_message settles what could not
 * be parsed, answers and exit itself, and gives the rest to dispatch, which turns a handler's
 * exceptions into error answers. The steps share one LspState: its initialized and shut_down
 * flags, read but not set here, decide what is served, and its out takes the answers.
 */
#include "quillet-lsp/server.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <variant>

#include "quillet-lsp/handlers.h"
#include "quillet-lsp/jsonrpc.h"
#include "quillet-lsp/lsp_messages.h"
#include "quillet-lsp/transport.h"

namespace quillet::lsp {

namespace {

using jsonrpc::Message;

struct Request {
    std::string_view method;
    std::string (*handle)(LspState&, handlers::Field);
};

struct Notification {
    std::string_view method;
    void (*handle)(LspState&, handlers::Field);
};

constexpr Request requests[] = {
    {"initialize", handlers::initialize},
    {"shutdown", handlers::shutdown},
    {"textDocument/hover", handlers::hover},
    {"textDocument/definition", handlers::definition},
    {"textDocument/references", handlers::references},
    {"textDocument/prepareRename", handlers::prepare_rename},
    {"textDocument/rename", handlers::rename},
    {"textDocument/codeAction", handlers::code_action},
    {"textDocument/formatting", handlers::formatting},
    {"textDocument/completion", handlers::completion},
    {"textDocument/documentSymbol", handlers::document_symbol},
    {"textDocument/semanticTokens/full", handlers::semantic_tokens_full},
    {"textDocument/semanticTokens/range", handlers::semantic_tokens_range},
};

constexpr Notification notifications[] = {
    {"textDocument/didOpen", handlers::did_open},
    {"textDocument/didChange", handlers::did_change},
    {"textDocument/didClose", handlers::did_close},
};

// The table's size is deduced, so a new row needs no other change. Names are compared exactly,
// case included, and the pointer returned leads into a table that lives as long as the program.
template <typename Method, std::size_t n>
const Method* find(const Method (&table)[n], std::string_view name) {
    for (const Method& m : table) {
        if (m.method == name) return &m;
    }
    return nullptr;
}

// Why the session does not let a request be served now, if it does not.
struct NotNow {
    int code;
    const char* message;
};

// The order decides which error wins: a shutdown sent first is answered as not initialized, and an
// initialize sent after shutdown as shut down, not as a repeated initialize.
std::optional<NotNow> not_now(const LspState& st, const Message& m) {
    if (!st.initialized && m.method != "initialize")
        return NotNow{jsonrpc::server_not_initialized, "the server is not initialized"};
    if (st.shut_down) return NotNow{jsonrpc::invalid_request, "the server is shut down"};
    if (st.initialized && m.method == "initialize")
        return NotNow{jsonrpc::invalid_request, "the server is initialized already"};
    return std::nullopt;
}

void take_request(LspState& st, Message& m) {
    // Asked before the table is searched, so an unknown method sent before initialize gets
    // server_not_initialized, not method_not_found.
    if (std::optional<NotNow> refused = not_now(st, m)) {
        jsonrpc::answer_error(st.out, m.id, refused->code, refused->message);
        return;
    }
    const Request* request = find(requests, m.method);
    if (request == nullptr) {
        jsonrpc::answer_error(st.out, m.id, jsonrpc::method_not_found,
                              "no such method: " + m.method);
        return;
    }
    // The answer is written only once the handler has returned; one that throws skips it, and
    // dispatch writes the error answer instead.
    std::string result = request->handle(st, handlers::Field(m.params, "params"));
    jsonrpc::answer(st.out, m.id, result);
}

// Before initialize and after shutdown nothing is taken; nor a method the
// server does not serve.
void take_notification(LspState& st, Message& m) {
    if (!st.initialized || st.shut_down) return;
    if (const Notification* notification = find(notifications, m.method))
        notification->handle(st, handlers::Field(m.params, "params"));
}

// The one place where what a handler throws is caught: a request gets its
// error answer, a notification, which has no answer, is dropped.
void dispatch(LspState& st, Message& m) {
    bool is_request = m.kind == Message::Kind::request;
    auto refuse = [&](int code, std::string_view message) {
        if (is_request) jsonrpc::answer_error(st.out, m.id, code, message);
    };
    try {
        if (is_request) {
            take_request(st, m);
        } else {
            take_notification(st, m);
        }
    } catch (const from_protocol::BadParams& bad) {
        refuse(jsonrpc::invalid_params, bad.what);
    } catch (const handlers::RequestFailed& failed) {
        refuse(failed.code, failed.message);
    } catch (const nlohmann::json::exception& e) {
        // Thrown by the JSON library, for instance when a value has another type than the handler
        // asks for. Exceptions of other types, such as std::bad_alloc, pass through here and end
        // serve.
        refuse(jsonrpc::invalid_params, e.what());
    }
}

}  // namespace

std::optional<ExitStatus> take_message(LspState& st, std::string_view body) {
    std::variant<Message, jsonrpc::Refused> read = jsonrpc::read(body);
    if (auto* refused = std::get_if<jsonrpc::Refused>(&read)) {
        jsonrpc::answer_error(st.out, refused->id, refused->code, refused->message);
        return std::nullopt;
    }
    Message& m = std::get<Message>(read);
    if (m.kind == Message::Kind::answer) return std::nullopt;
    // Compared ahead of dispatch, so exit ends the session in any state, even before initialize.
    // Only an earlier shutdown makes the status done.
    if (m.method == "exit") return st.shut_down ? ExitStatus::done : ExitStatus::refused;
    dispatch(st, m);
    return std::nullopt;
}

ExitStatus serve(LspState& st) {
    for (;;) {
        Incoming incoming = read_message(st.in);
        // The stream ending without an exit message counts as refused, even after a shutdown.
        if (incoming.read == Read::end) return ExitStatus::refused;
        // Without a valid header the start of the next message is unknown, so the session ends
        // here, whereas a body that cannot be parsed costs only an error answer.
        if (incoming.read == Read::bad_header) {
            std::fprintf(st.err, msg::lost_stream, incoming.fault.c_str());
            return ExitStatus::refused;
        }
        if (std::optional<ExitStatus> end = take_message(st, incoming.body.text())) return *end;
        // Looked at after each message, because take_message does not report a failed write;
        // without this the loop would go on serving an editor that no longer gets answers.
        if (st.out.failed()) {
            std::fprintf(st.err, msg::cannot_write, std::strerror(st.out.error()));
            return ExitStatus::refused;
        }
    }
}

}  // namespace quillet::lsp
