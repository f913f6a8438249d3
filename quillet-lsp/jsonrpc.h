// JSON-RPC, between the transport and the handlers: what makes a message's
// body a request, a notification or an answer, and the three kinds of
// message the server writes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/buffered_output.h"

namespace quillet::lsp::jsonrpc {

// The error codes of JSON-RPC and of the protocol.
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int server_not_initialized = -32002;
inline constexpr int request_failed = -32803;

struct Message {
    enum class Kind {
        request,
        notification,
        answer,  // the editor's to a request of the server's, which makes none
    };
    Kind kind = Kind::notification;
    nlohmann::json id;  // a request's: an integer or a string
    std::string method;
    nlohmann::json params;  // an empty object when the message has none
};

/// A body that is no message, and the error it is answered with.
struct Refused {
    nlohmann::json id;  // the message's, when it has one of a kind an id may be
    int code = invalid_request;
    std::string message;
};

/// The body taken apart; its parameters are not looked into.
std::variant<Message, Refused> read(std::string_view body);

/// Each writes one message; false when the write failed.
bool answer(platform::BufferedOutput& out, const nlohmann::json& id, std::string_view result);
bool answer_error(platform::BufferedOutput& out, const nlohmann::json& id, int code,
                  std::string_view message);
bool notify(platform::BufferedOutput& out, std::string_view method, std::string_view params);

}  // namespace quillet::lsp::jsonrpc
