// The server taken message by message in this process, held to the rule
// that no message ends it: every message it handles is sent with each of
// its fields, one at a time, replaced by a value of each other JSON kind.
// The session that follows must be the one the message unchanged gives
// (the field is not read, or takes that kind), or the one without the
// message at all: a notification dropped, a request answered with an
// error that names the field. Either way the server answers what comes
// after it, up to shutdown and exit.
#include "quillet-lsp/server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quillet-lsp/transport.h"

namespace quillet::lsp {
namespace {

using json = nlohmann::json;

const std::string uri = "file:///work/PROG.BAS";
const std::string program = "10 PRINT \"HI\"\n20 GOTO 99\n15 GOSUB 10\nPRINT 5\n30 GOTO X\n";

// What a session wrote, and how it ended.
struct Served {
    std::vector<json> messages;
    std::optional<ExitStatus> end;
};

Served serve(const std::vector<json>& bodies) {
    auto st = std::make_unique<LspState>(0, nullptr);
    std::FILE* out = std::tmpfile();
    st->out.attach(out);
    Served served;
    for (const json& body : bodies) {
        served.end = take_message(*st, body.dump());
        if (served.end) break;
    }
    st->out.flush();
    std::rewind(out);
    for (Incoming m; (m = read_message(out)).read == Read::message;)
        served.messages.push_back(json::parse(m.body.text()));
    std::fclose(out);
    return served;
}

json request(int id, const std::string& method, json params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

json notification(const std::string& method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

json position(int line, int character) {
    return {{"line", line}, {"character", character}};
}

json range(int line, int start, int end_line, int end) {
    return {{"start", position(line, start)}, {"end", position(end_line, end)}};
}

json document() {
    return {{"uri", uri}};
}

json at(int line, int character) {
    return {{"textDocument", document()}, {"position", position(line, character)}};
}

const json initialize =
    request(1, "initialize",
            {{"processId", nullptr},
             {"capabilities",
              {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}},
               {"textDocument", {{"codeAction", {{"disabledSupport", true}}}}}}}});
const json initialized = notification("initialized", json::object());
const json did_open = notification(
    "textDocument/didOpen",
    {{"textDocument",
      {{"uri", uri}, {"languageId", "pc1500basic"}, {"version", 1}, {"text", program}}}});

// Where in a session a message is sent.
enum class Stage { first, started, opened };

struct Row {
    const char* name;
    Stage stage;
    json message;
};

const Row rows[] = {
    {"initialize", Stage::first, initialize},
    {"initialized", Stage::started, initialized},
    {"didOpen", Stage::started, did_open},
    {"didChange with ranges", Stage::opened,
     notification("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range", range(1, 8, 1, 10)}, {"text", "10"}},
                     {{"range", range(3, 0, 3, 0)}, {"rangeLength", 0}, {"text", "40 "}}}}})},
    {"didChange of the whole text", Stage::opened,
     notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                             {"contentChanges", {{{"text", "10 GOTO 10\n"}}}}})},
    {"didClose", Stage::opened,
     notification("textDocument/didClose", {{"textDocument", document()}})},
    {"hover", Stage::opened, request(1, "textDocument/hover", at(1, 4))},
    {"definition", Stage::opened, request(1, "textDocument/definition", at(2, 10))},
    {"references", Stage::opened,
     request(1, "textDocument/references",
             {{"textDocument", document()},
              {"position", position(0, 0)},
              {"context", {{"includeDeclaration", true}}}})},
    {"prepareRename", Stage::opened, request(1, "textDocument/prepareRename", at(2, 9))},
    {"rename", Stage::opened,
     request(1, "textDocument/rename",
             {{"textDocument", document()}, {"position", position(0, 0)}, {"newName", "12"}})},
    {"codeAction", Stage::opened,
     request(1, "textDocument/codeAction",
             {{"textDocument", document()},
              {"range", range(0, 0, 1, 3)},
              {"context", {{"diagnostics", json::array()}}}})},
    {"formatting", Stage::opened,
     request(
         1, "textDocument/formatting",
         {{"textDocument", document()}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})},
    {"completion", Stage::opened, request(1, "textDocument/completion", at(1, 3))},
    {"documentSymbol", Stage::opened,
     request(1, "textDocument/documentSymbol", {{"textDocument", document()}})},
    {"semanticTokens/full", Stage::opened,
     request(1, "textDocument/semanticTokens/full", {{"textDocument", document()}})},
    {"semanticTokens/range", Stage::opened,
     request(1, "textDocument/semanticTokens/range",
             {{"textDocument", document()}, {"range", range(1, 0, 2, 5)}})},
    // With "jsonrpc": 2 this is the message the fuzzer once ended the
    // server with.
    {"shutdown", Stage::opened, {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}},
    {"exit", Stage::opened, {{"jsonrpc", "2.0"}, {"method", "exit"}}},
};

std::vector<json> before(Stage stage) {
    switch (stage) {
        case Stage::first:
            return {};
        case Stage::started:
            return {initialize, initialized};
        case Stage::opened:
            break;
    }
    return {initialize, initialized, did_open};
}

// What follows the message: for the first, what makes a session; then the
// whole text's tokens, which show what it changed, shutdown and exit.
std::vector<json> after(Stage stage) {
    std::vector<json> list;
    if (stage == Stage::first) list = {initialized, did_open};
    list.push_back(request(98, "textDocument/semanticTokens/full", {{"textDocument", document()}}));
    list.push_back(request(99, "shutdown", nullptr));
    list.push_back(notification("exit", nullptr));
    return list;
}

std::vector<json> session(const Row& row, const json* message) {
    std::vector<json> list = before(row.stage);
    if (message != nullptr) list.push_back(*message);
    for (json& m : after(row.stage)) list.push_back(std::move(m));
    return list;
}

// A field of a message: where it is, and its name as the server says it.
struct Path {
    json::json_pointer pointer;
    std::string name;
};

void paths_of(const json& value, const Path& here, std::vector<Path>& out) {
    out.push_back(here);
    auto child = [&](const std::string& token, const std::string& name) {
        return Path{here.pointer / token, name};
    };
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            paths_of(member, child(key, here.name.empty() ? key : here.name + "." + key), out);
    } else if (value.is_array()) {
        for (std::size_t k = 0; k < value.size(); ++k)
            paths_of(value[k], child(std::to_string(k), here.name + "[" + std::to_string(k) + "]"),
                     out);
    }
}

// A value of each JSON kind.
const json kinds[] = {nullptr, 2, "2", json::array(), json::object(), true};

bool same_kind(const json& a, const json& b) {
    return a.type() == b.type() || (a.is_number() && b.is_number());
}

// The session as the message unchanged gives it; a request's answer carries
// the id the request has.
testing::AssertionResult as_unchanged(const Served& mutated, const Served& unchanged,
                                      std::size_t answer_at, const json& message) {
    std::vector<json> got = mutated.messages, expected = unchanged.messages;
    if (message.contains("id") && answer_at < got.size() && answer_at < expected.size()) {
        if (got[answer_at].value("id", json()) != message["id"])
            return testing::AssertionFailure() << "the answer has another id";
        got[answer_at].erase("id");
        expected[answer_at].erase("id");
    }
    if (got != expected || mutated.end != unchanged.end)
        return testing::AssertionFailure() << "not the session of the message unchanged";
    return testing::AssertionSuccess();
}

// The session without the message, but for the one error answered for it
// in its place: for a request its id, for a notification an invalid message.
testing::AssertionResult as_refused(const Served& mutated, const Served& without,
                                    std::size_t answer_at, const json& message,
                                    const std::string& field, bool is_request) {
    std::vector<json> got = mutated.messages;
    if (answer_at >= got.size() || !got[answer_at].contains("error"))
        return testing::AssertionFailure() << "no error answered";
    json error = got[answer_at];
    got.erase(got.begin() + static_cast<std::ptrdiff_t>(answer_at));
    int code = error["error"]["code"].get<int>();
    std::string words = error["error"]["message"].get<std::string>();
    json id =
        message.contains("id") && (message["id"].is_number_integer() || message["id"].is_string())
            ? message["id"]
            : json(nullptr);
    if (got != without.messages || mutated.end != without.end)
        return testing::AssertionFailure() << "not the session without the message";
    if (error["id"] != id) return testing::AssertionFailure() << "answered with id " << error["id"];
    if (code != -32600 && (code != -32602 || !is_request))
        return testing::AssertionFailure() << "error " << code << ": " << words;
    if (words.find(field) == std::string::npos)
        return testing::AssertionFailure() << "\"" << words << "\" does not name " << field;
    return testing::AssertionSuccess();
}

TEST(Server, NoFieldOfAnotherKindEndsIt) {
    for (const Row& row : rows) {
        Served unchanged = serve(session(row, &row.message));
        Served without = serve(session(row, nullptr));
        std::size_t answer_at = serve(before(row.stage)).messages.size();
        ASSERT_TRUE(unchanged.end.has_value()) << row.name << ": the session did not end";
        bool is_request = row.message.contains("id");
        std::vector<Path> paths;
        paths_of(row.message, {json::json_pointer(), ""}, paths);
        for (const Path& path : paths) {
            for (const json& kind : kinds) {
                if (same_kind(row.message[path.pointer], kind)) continue;
                json message = row.message;
                message[path.pointer] = kind;
                Served mutated = serve(session(row, &message));
                std::string what = std::string(row.name) + " with " +
                                   (path.name.empty() ? "the message" : path.name) + " " +
                                   kind.dump();
                ASSERT_TRUE(mutated.end.has_value()) << what << ": the session did not end";
                testing::AssertionResult same =
                    as_unchanged(mutated, unchanged, answer_at, message);
                testing::AssertionResult refused =
                    as_refused(mutated, without, answer_at, message, path.name, is_request);
                bool dropped = !is_request && mutated.messages == without.messages &&
                               mutated.end == without.end;
                EXPECT_TRUE(same || refused || dropped)
                    << what << ": " << same.message() << "; " << refused.message();
            }
        }
    }
}

}  // namespace
}  // namespace quillet::lsp
