// quillet-lsp driven as an editor drives it: messages in its Content-Length
// framing on standard input, every message it writes read back from
// standard output, and its exit status. The messages of one session are
// written before it starts: the server takes them in order, and none of them
// depends on an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace quillet::lsp {
namespace {

using json = nlohmann::json;
using e2e::Outcome;
using e2e::TempDir;

// The server under test: QUILLET_LSP_EXE, or the build's own.
constexpr e2e::Program server{"QUILLET_LSP_EXE", QUILLET_LSP_BINARY};

// The document a session speaks of unless told otherwise. No such file is made: the server has its
// text from didOpen.
const std::string uri = "file:///work/PROG.BAS";

// The length is that of the body in bytes, which is what std::string::size gives for UTF-8 text.
// Nothing follows the body, so the next header starts right after it.
std::string framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The messages an editor sends, one after another.
class Session {
  public:
    // Only appends to the input; nothing runs before serve(). The order of the calls is therefore
    // the order in which the server reads the messages, and returning the session lets them be
    // chained.
    Session& request(int id, const std::string& method, json params = json::object()) {
        input_ += framed(
            json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
        return *this;
    }
    Session& notify(const std::string& method, json params = json::object()) {
        input_ += framed(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
        return *this;
    }
    // Bytes as they stand, without a header: a test that wants a well-framed but senseless body
    // passes it through framed() first.
    Session& raw(const std::string& bytes) {
        input_ += bytes;
        return *this;
    }
    // initialize and initialized, with the editor's capabilities.
    Session& start(json capabilities = json::object()) {
        // The request takes id 0, so tests number their own from 1 and find the server's
        // capabilities in answer(0).
        request(0, "initialize", {{"processId", nullptr}, {"capabilities", capabilities}});
        return notify("initialized");
    }
    // Opens at version 1, so the changes that follow count from 2.
    Session& open(const std::string& text, const std::string& at = uri) {
        return notify(
            "textDocument/didOpen",
            {{"textDocument",
              {{"uri", at}, {"languageId", "pc1500basic"}, {"version", 1}, {"text", text}}}});
    }
    // Edits go to the default `uri` only, even when the session has opened another document.
    // `changes` is the list of edits, each with a range and its new text.
    Session& change(int version, json changes) {
        return notify(
            "textDocument/didChange",
            {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}});
    }
    // Shutdown takes id 99, which tests must leave free. It has to come before exit, or the server
    // ends with 1 instead of 0.
    Session& stop() { return request(99, "shutdown").notify("exit"); }
    const std::string& input() const { return input_; }

  private:
    std::string input_;
};

struct Served {
    int status;
    std::vector<json> messages;
    std::string err;

    // The answer to the request `id`.
    json answer(const json& id) const {
        for (const json& m : messages) {
            if (m.contains("id") && m["id"] == id) return m;
        }
        ADD_FAILURE() << "no answer to request " << id;
        return json::object();
    }
    // The version each diagnostics notification for `at` carries, in order.
    std::vector<json> versions(const std::string& at = uri) const {
        std::vector<json> list;
        for (const json& m : messages) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                m["params"]["uri"] == at)
                list.push_back(m["params"].value("version", json()));
        }
        return list;
    }
    // Every diagnostics notification for `at`, in order.
    std::vector<json> published(const std::string& at = uri) const {
        std::vector<json> list;
        for (const json& m : messages) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                m["params"]["uri"] == at)
                list.push_back(m["params"]["diagnostics"]);
        }
        return list;
    }
};

// Splits the server's output into its messages; every one must be framed.
std::vector<json> messages_of(const std::string& out) {
    std::vector<json> list;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t blank = out.find("\r\n\r\n", at);
        // ASSERT_NE cannot be used in a function that returns a value. EXPECT_NE goes on after a
        // failure, so the break below is needed to keep npos out of the arithmetic.
        EXPECT_NE(blank, std::string::npos) << "unframed output: " << out.substr(at, 80);
        if (blank == std::string::npos) break;
        std::string header = out.substr(at, blank - at);
        EXPECT_EQ(header.rfind("Content-Length: ", 0), 0u) << header;
        // "Content-Length: " is 16 characters long; the number follows it.
        std::size_t length = std::stoul(header.substr(16));
        list.push_back(json::parse(out.substr(blank + 4, length)));
        // The 4 is the "\r\n\r\n" between header and body. A length that is wrong by even one byte
        // puts the next search off its header, so the checks above also test the lengths the
        // server writes.
        at = blank + 4 + length;
    }
    return list;
}

// Runs one whole session. The input is a file redirected by the shell, so the server meets the end
// of its input after the last message, whether or not that was an exit.
Served serve(const Session& session) {
    TempDir dir;
    dir.write("in", session.input());
    Outcome run = server.run_in_shell("< in", dir.path());
    return {run.status, messages_of(run.out), run.err};
}

// Lines and characters count from 0 here, where the output of --check counts from 1.
json position(int line, int character) {
    return {{"line", line}, {"character", character}};
}

// The end is exclusive: range(1, 0, 1, 2) covers two characters, and equal start and end mark a
// place for an insertion.
json range(int line, int start, int end_line, int end) {
    return {{"start", position(line, start)}, {"end", position(end_line, end)}};
}

// The parameters shared by the requests that ask about a place in the default document, such as
// hover and definition.
json at(int line, int character) {
    return {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}};
}

// The new name is sent as text, though it stands for a line number, so a test can send one that is
// out of range.
json rename_to(int line, int character, const char* name) {
    json params = at(line, character);
    params["newName"] = name;
    return params;
}

// The code, the message and the range of each diagnostic, as text.
std::vector<std::string> described(const json& diagnostics) {
    std::vector<std::string> list;
    for (const json& d : diagnostics) {
        const json& r = d["range"];
        list.push_back(d["code"].get<std::string>() + " " +
                       std::to_string(d["severity"].get<int>()) + " " +
                       std::to_string(r["start"]["line"].get<int>()) + ":" +
                       std::to_string(r["start"]["character"].get<int>()) + "-" +
                       std::to_string(r["end"]["line"].get<int>()) + ":" +
                       std::to_string(r["end"]["character"].get<int>()) + " " +
                       d["message"].get<std::string>());
        // Checked here for each diagnostic, so that the expected texts need not repeat it.
        EXPECT_EQ(d["source"], "quillet");
    }
    return list;
}

const std::string program =
    "10 PRINT \"HI\"\n"
    "20 GOTO 99\n"
    "15 GOSUB 10\n"
    "PRINT 5\n"
    "30 GOTO X\n";

TEST(Protocol, ASessionFromInitializeToExit) {
    Session session;
    session.start()
        .open(program)
        .request(1, "textDocument/hover", at(1, 4))
        .request(2, "textDocument/definition", at(2, 10))
        .request(3, "textDocument/references", at(0, 0))
        .request(4, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})
        .stop();
    Served s = serve(session);
    EXPECT_EQ(s.status, 0) << s.err;
    json init = s.answer(0)["result"];
    // The editor offered no encodings, so the protocol's default holds. The 2 below means that
    // changes arrive as edits of ranges, which the session's change() relies on.
    EXPECT_EQ(init["capabilities"]["positionEncoding"], "utf-16");
    EXPECT_EQ(init["capabilities"]["textDocumentSync"]["change"], 2);
    EXPECT_EQ(init["serverInfo"]["name"], "quillet-lsp");
    std::vector<json> published = s.published();
    // An assertion, since published[0] is read next; opening a document publishes once.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(described(published[0]),
              (std::vector<std::string>{
                  "missing-line 2 1:8-1:10 there is no line 99",
                  "line-order 1 2:0-2:2 line number 15 is not above 20, the line before it",
                  "not-converted 2 3:0-3:7 no line number: quillet leaves this line out",
                  "computed-target 3 4:8-4:9 a computed target: renumbering cannot follow it",
              }));
    EXPECT_EQ(s.answer(1)["result"]["contents"]["value"], "GOTO \xE2\x80\x94 F1 92");
    EXPECT_EQ(s.answer(2)["result"]["range"]["start"], position(0, 0));
    EXPECT_EQ(s.answer(2)["result"]["uri"], uri);
    ASSERT_EQ(s.answer(3)["result"].size(), 1u);
    EXPECT_EQ(s.answer(3)["result"][0]["range"]["start"], position(2, 9));
    EXPECT_EQ(s.answer(4)["result"][0]["name"], "line 10");
    EXPECT_EQ(s.answer(99)["result"], nullptr);
}

// Neither session sends shutdown: the first says exit without it, the second just stops sending.
// The tests that end with stop() cover the status 0.
TEST(Protocol, ExitEndsWithOneOnlyAfterShutdown) {
    Served without = serve(Session().start().notify("exit"));
    EXPECT_EQ(without.status, 1);
    Served ended = serve(Session().start());
    EXPECT_EQ(ended.status, 1) << "the input ended without exit";
}

// What cannot be read as a request is answered, and the server goes on;
// only a header it cannot follow ends it.
TEST(Protocol, MalformedMessages) {
    Session session;
    session.start()
        .raw(framed("{not json"))
        .raw(framed("[1,2]"))
        .raw(framed(R"({"jsonrpc":"2.0","id":7})"))
        .request(8, "workspace/noSuchThing")
        .request(9, "textDocument/hover", at(0, 0))
        // A document opened without its text is no open document.
        .notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1}}}})
        .request(10, "textDocument/hover", at(0, 0))
        .stop();
    Served s = serve(session);
    EXPECT_EQ(s.status, 0) << s.err;
    std::vector<int> codes;
    for (const json& m : s.messages) {
        if (m.contains("error")) codes.push_back(m["error"]["code"].get<int>());
    }
    EXPECT_EQ(codes, (std::vector<int>{-32700, -32600, -32600, -32601, -32602, -32602}));
    EXPECT_EQ(s.messages[1]["id"], nullptr) << "a parse error has no id";
    EXPECT_EQ(s.answer(7)["error"]["code"], -32600);

    Served lost = serve(Session().start().raw("Content-Length: many\r\n\r\n{}").stop());
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("cannot be followed"), std::string::npos) << lost.err;

    // A length no message has is refused before any of its body is read.
    Served huge = serve(Session().start().raw("Content-Length: 999999999\r\n\r\n{}").stop());
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err,
              "quillet-lsp: a Content-Length above 268435456 bytes: Content-Length: 999999999; "
              "the messages cannot be followed\n");
    EXPECT_EQ(huge.messages.size(), 1u) << "only initialize is answered";
}

// The session's order: initialize once and first, then anything, then
// shutdown, after which only exit is taken.
TEST(Protocol, TheSessionsRules) {
    Session session;
    session.request(1, "textDocument/hover", at(0, 0))
        .open(program)
        .start()
        .request(2, "initialize", {{"capabilities", json::object()}})
        .request(3, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})
        .open(program)
        .request(4, "shutdown")
        .request(5, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})
        .open(program, "file:///work/AFTER.BAS")
        .notify("exit");
    Served s = serve(session);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.answer(1)["error"]["code"], -32002);
    EXPECT_EQ(s.answer(2)["error"]["code"], -32600) << "a second initialize";
    EXPECT_EQ(s.answer(2)["error"]["message"], "the server is initialized already");
    EXPECT_EQ(s.answer(3)["error"]["message"], "the document is not open")
        << "the didOpen before initialize was dropped";
    EXPECT_EQ(s.published().size(), 1u);
    EXPECT_EQ(s.answer(4)["result"], nullptr);
    EXPECT_EQ(s.answer(5)["error"]["code"], -32600);
    EXPECT_TRUE(s.published("file:///work/AFTER.BAS").empty()) << "a didOpen after shutdown";
}

// An id may be a string, and the answer carries it. A request whose
// jsonrpc is a number (what the fuzzer once ended the server with) is
// refused with its id, and the server goes on.
TEST(Protocol, IdsAsTheRequestGaveThem) {
    Session session;
    session.start()
        .open(program)
        .raw(framed(R"({"jsonrpc":"2.0","id":"hover-1","method":"textDocument/hover",)"
                    R"("params":{"textDocument":{"uri":"file:///work/PROG.BAS"},)"
                    R"("position":{"line":1,"character":4}}})"))
        .raw(framed(R"({"jsonrpc":2,"id":2,"method":"shutdown"})"))
        .raw(framed(R"({"jsonrpc":"2.0","id":"","method":"shutdown"})"))
        .notify("exit");
    Served s = serve(session);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.answer("hover-1")["result"]["contents"]["value"], "GOTO \xE2\x80\x94 F1 92");
    EXPECT_EQ(s.answer(2)["error"]["code"], -32600);
    EXPECT_EQ(s.answer(2)["error"]["message"], "jsonrpc is not \"2.0\"");
    EXPECT_EQ(s.answer("")["result"], nullptr);
}

// Each publishDiagnostics carries the version of the text it judged; a
// closed document's diagnostics are cleared.
TEST(Protocol, DiagnosticsOfEachVersion) {
    Session session;
    session.start()
        .open("10 GOTO 20\n")
        .change(5, {{{"range", range(0, 8, 0, 10)}, {"text", "10"}}})
        .change(6, {{{"range", range(0, 8, 0, 10)}, {"text", "3"}},
                    {{"range", range(0, 9, 0, 9)}, {"text", "0"}}})
        .notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}})
        .stop();
    Served s = serve(session);
    EXPECT_EQ(s.versions(), (std::vector<json>{1, 5, 6, nullptr}));
    std::vector<json> published = s.published();
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(described(published[0]),
              std::vector<std::string>{"missing-line 2 0:8-0:10 there is no line 20"});
    EXPECT_TRUE(published[1].empty()) << published[1].dump();
    EXPECT_EQ(described(published[2]),
              std::vector<std::string>{"missing-line 2 0:8-0:10 there is no line 30"});
    EXPECT_EQ(published[3], json::array()) << "didClose clears them";
}

// A position past the last line is the end of the text, whether or not the
// text ends with a line end.
TEST(Protocol, AnInsertPastTheLastLine) {
    const std::string added = "\n20 GOTO 99";
    for (const std::string text : {"10 A=1", "10 A=1\n"}) {
        const std::string other = "file:///work/FRESH.BAS";
        std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        int past = static_cast<int>(lines) + 1;
        Served s = serve(Session()
                             .start()
                             .open(text)
                             .change(2, {{{"range", range(past, 0, past, 0)}, {"text", added}}})
                             .open(text + added, other)
                             .stop());
        ASSERT_EQ(s.published().size(), 2u) << text;
        ASSERT_EQ(s.published(other).size(), 1u) << text;
        EXPECT_EQ(described(s.published().back()), described(s.published(other)[0])) << text;
        EXPECT_FALSE(s.published().back().empty()) << text;
    }
}

// The editor's columns: UTF-16 units unless it offers UTF-8. A character
// above U+FFFF takes two UTF-16 units and four bytes.
TEST(Protocol, PositionEncodings) {
    // The character fills columns 7 and 8 in UTF-16 but 7 to 10 in UTF-8. The target 99 after it
    // therefore starts at 16 in one session and at 18 in the other, for the same text.
    const std::string text = "10 A$=\"\xF0\x9D\x84\x9E\":GOTO 99\n";
    Served utf16 = serve(Session().start().open(text).stop());
    Served utf8 = serve(Session()
                            .start({{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}})
                            .open(text)
                            .stop());
    // The server has to say that it chose UTF-8, as the editor reads every later column by that
    // answer.
    EXPECT_EQ(utf8.answer(0)["result"]["capabilities"]["positionEncoding"], "utf-8");
    ASSERT_EQ(utf16.published().size(), 1u);
    ASSERT_EQ(utf8.published().size(), 1u);
    EXPECT_EQ(described(utf16.published()[0]),
              std::vector<std::string>{"missing-line 2 0:16-0:18 there is no line 99"});
    EXPECT_EQ(described(utf8.published()[0]),
              std::vector<std::string>{"missing-line 2 0:18-0:20 there is no line 99"});
}

// Edits that add, join and split lines: the diagnostics after them are those
// of the resulting text opened afresh.
TEST(Protocol, IncrementalEditsGiveWhatAFreshTextGives) {
    const std::string other = "file:///work/FRESH.BAS";
    Session session;
    session.start()
        .open("10 GOTO 30\n20 END\n")
        .change(2, {{{"range", range(1, 6, 1, 6)}, {"text", "\n30 GOTO 10"}}})
        .change(3, {{{"range", range(0, 10, 1, 0)}, {"text", ":"}}})
        .change(4, {{{"range", range(0, 3, 0, 3)}, {"text", "PRINT\r\n25 "}}})
        .open("10 PRINT\r\n25 GOTO 30:20 END\n30 GOTO 10\n", other)
        .stop();
    Served s = serve(session);
    EXPECT_EQ(s.status, 0) << s.err;
    std::vector<json> after = s.published();
    // One for the opening and one for each of the three edits; opening the other document adds
    // none here.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(described(after[0]),
              std::vector<std::string>{"missing-line 2 0:8-0:10 there is no line 30"});
    EXPECT_TRUE(after[1].empty()) << after[1].dump();
    ASSERT_EQ(s.published(other).size(), 1u);
    // Both documents now hold the same text, so a difference could only come from how the edits
    // were applied.
    EXPECT_EQ(described(after.back()), described(s.published(other)[0]));
}

// With the declaration asked for, the line the references name is the
// first location, whether asked at its number or at a target of it.
TEST(Protocol, ReferencesWithTheLineItself) {
    auto asked = [](int line, int character, json context) {
        json params = at(line, character);
        if (!context.is_null()) params["context"] = std::move(context);
        return params;
    };
    auto with = [](bool declaration) { return json{{"includeDeclaration", declaration}}; };
    Session session;
    session.start()
        .open("10 GOTO 20\n20 GOTO 10\n30 GOSUB 20\n")
        .request(1, "textDocument/references", asked(1, 0, with(true)))
        .request(2, "textDocument/references", asked(1, 1, with(false)))
        .request(3, "textDocument/references", asked(0, 9, with(true)))
        .request(4, "textDocument/references", asked(2, 0, with(true)))
        .request(5, "textDocument/references", asked(1, 0, nullptr))
        .request(6, "textDocument/references", asked(1, 0, {{"includeDeclaration", "yes"}}))
        .stop();
    Served s = serve(session);
    auto ranges = [&](int id) {
        std::vector<json> list;
        json locations = s.answer(id)["result"];
        for (const json& location : locations) list.push_back(location["range"]);
        return list;
    };
    const std::vector<json> targets = {range(0, 8, 0, 10), range(2, 9, 2, 11)};
    std::vector<json> with_line = {range(1, 0, 1, 10)};
    with_line.insert(with_line.end(), targets.begin(), targets.end());
    EXPECT_EQ(ranges(1), with_line);
    EXPECT_EQ(ranges(2), targets);
    EXPECT_EQ(ranges(3), with_line) << "asked at a target";
    EXPECT_EQ(ranges(4), std::vector<json>{range(2, 0, 2, 11)}) << "a line nothing names";
    EXPECT_EQ(ranges(5), targets) << "no context";
    EXPECT_EQ(s.answer(6)["error"]["code"], -32602);
    EXPECT_EQ(s.answer(6)["error"]["message"], "params.context.includeDeclaration is no boolean");
}

TEST(Protocol, RenameAndItsRefusals) {
    Session session;
    session.start()
        .open("10 GOTO 20\n20 GOTO 10\n30 END\n")
        .request(1, "textDocument/prepareRename", at(1, 0))
        .request(6, "textDocument/prepareRename", at(0, 9))
        .request(7, "textDocument/prepareRename", at(2, 4))
        .request(2, "textDocument/rename", rename_to(1, 1, "25"))
        .request(3, "textDocument/rename", rename_to(1, 0, "30"))
        .request(4, "textDocument/rename", rename_to(1, 0, "5"))
        .request(5, "textDocument/rename", rename_to(1, 0, "70000"))
        .stop();
    Served s = serve(session);
    EXPECT_EQ(s.answer(1)["result"], range(1, 0, 1, 2));
    EXPECT_EQ(s.answer(6)["result"], range(0, 8, 0, 10)) << "at a target";
    EXPECT_EQ(s.answer(7)["result"], nullptr) << "at a keyword";
    json edits = s.answer(2)["result"]["changes"][uri];
    std::vector<std::string> texts;
    for (const json& e : edits) texts.push_back(e["newText"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"25", "25"}));
    EXPECT_EQ(s.answer(3)["error"]["code"], -32803);
    EXPECT_EQ(s.answer(3)["error"]["message"], "line 30 exists already");
    EXPECT_EQ(s.answer(4)["error"]["message"], "5 is not above line 10 before it");
    EXPECT_EQ(s.answer(5)["error"]["message"], "70000 is not a line number from 1 to 65279");
}

// A renumbering quillet-renum refuses is shown, with its reason, only to an
// editor that can show an action that cannot be done.
TEST(Protocol, ADisabledActionOnlyWhereTheEditorCanShowIt) {
    // Line 1 is 255 characters long: as line 10 it would be too long.
    const std::string text = "1 A$=\"" + std::string(248, 'x') + "\"\n2 GOTO 1\n";
    // An empty range at the very start of the document, with no diagnostics given, so that the
    // actions offered do not come from a finding.
    json whole = {{"textDocument", {{"uri", uri}}},
                  {"range", range(0, 0, 0, 0)},
                  {"context", {{"diagnostics", json::array()}}}};
    // An action is disabled when it has a `disabled` member at all, as the protocol puts the
    // reason in it; an action that can be done leaves the member out.
    auto titles = [](const json& actions, bool disabled) {
        std::vector<std::string> list;
        for (const json& a : actions) {
            if (a.contains("disabled") == disabled) list.push_back(a["title"].get<std::string>());
        }
        return list;
    };
    // This editor declares no capabilities, the next one disabledSupport; text and request are the
    // same for both.
    Served plain =
        serve(Session().start().open(text).request(1, "textDocument/codeAction", whole).stop());
    Served able =
        serve(Session()
                  .start({{"textDocument", {{"codeAction", {{"disabledSupport", true}}}}}})
                  .open(text)
                  .request(1, "textDocument/codeAction", whole)
                  .stop());
    std::vector<std::string> shown = titles(plain.answer(1)["result"], false);
    EXPECT_EQ(titles(plain.answer(1)["result"], true), std::vector<std::string>{});
    // The capability may only add disabled actions; those that can be done must be the same for
    // both editors.
    EXPECT_EQ(titles(able.answer(1)["result"], false), shown);
    EXPECT_FALSE(titles(able.answer(1)["result"], true).empty());
}

// Each token as the editor decodes the five numbers: the line relative to
// the token before, the column too within the same line.
TEST(Protocol, SemanticTokensOfRunTogetherKeywords) {
    Served s = serve(
        Session()
            .start()
            .open("10 TOTAL=1\n20 GOTO 10\n")
            .request(1, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri}}}})
            .request(2, "textDocument/semanticTokens/range",
                     {{"textDocument", {{"uri", uri}}}, {"range", range(1, 0, 1, 3)}})
            .stop());
    json legend = s.answer(0)["result"]["capabilities"]["semanticTokensProvider"]["legend"];
    std::vector<std::string> types = legend["tokenTypes"];
    auto decoded = [&](const json& data) {
        EXPECT_EQ(data.size() % 5, 0u);
        std::vector<std::string> seen;
        std::size_t line = 0, column = 0;
        for (std::size_t k = 0; k + 4 < data.size(); k += 5) {
            line += data[k].get<std::size_t>();
            column = data[k] == 0 ? column + data[k + 1].get<std::size_t>()
                                  : data[k + 1].get<std::size_t>();
            seen.push_back(std::to_string(line) + ":" + std::to_string(column) + "+" +
                           std::to_string(data[k + 2].get<int>()) + " " +
                           types[data[k + 3].get<std::size_t>()]);
        }
        return seen;
    };
    // 10, TO, TAL (the number 1 is no target, so no token); 20, GOTO, 10.
    EXPECT_EQ(decoded(s.answer(1)["result"]["data"]),
              (std::vector<std::string>{"0:0+2 number", "0:3+2 keyword", "0:5+3 variable",
                                        "1:0+2 number", "1:3+4 keyword", "1:8+2 number"}));
    // The tokens of a range are those of its lines, the first line counted
    // from the document's start.
    EXPECT_EQ(decoded(s.answer(2)["result"]["data"]),
              (std::vector<std::string>{"1:0+2 number", "1:3+4 keyword", "1:8+2 number"}));
}

}  // namespace
}  // namespace quillet::lsp
