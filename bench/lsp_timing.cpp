// The language server timed as an editor meets it, over its pipes: opening
// a program until its diagnostics are published, a one-character edit until
// they are published again, and the server's peak memory; beside them, in
// the same run, quillet converting the same file and the JSON library
// parsing the message that opens it, which the opening is held to.
//
// Usage: quillet_lsp_timing QUILLET_LSP QUILLET PROGRAM.bas ROUNDS
// Prints one line of figures, in milliseconds and kilobytes:
//   open_ms edit_ms quillet_ms parse_ms peak_kb document_bytes
//
// With --large, what a large program asks of the server, as an editor that
// resolves an action's edits asks it: the code actions of 100 lines spread
// over the program, and 1000 one-character edits sent at once, as an
// editor's queue holds them after a pause, until the diagnostics of the
// last are published.
//
// Usage: quillet_lsp_timing --large QUILLET_LSP PROGRAM.bas
// Prints, in milliseconds, bytes and kilobytes:
//   action_ms slowest_action_ms largest_action_bytes open_kb after_actions_kb
//   edit_ms queued_edits_ms publishes
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using json = nlohmann::json;
using clock_type = std::chrono::steady_clock;

double milliseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "quillet_lsp_timing: %s\n", what.c_str());
    std::exit(1);
}

// A server started with its standard streams on pipes.
class Server {
  public:
    explicit Server(const char* path) {
        int to_server[2], from_server[2];
        if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) fail("no pipes");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_server[0], 0);
            ::dup2(from_server[1], 1);
            ::close(to_server[1]);
            ::close(from_server[0]);
            ::execl(path, path, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to_server[0]);
        ::close(from_server[1]);
        in_ = ::fdopen(to_server[1], "wb");
        out_ = ::fdopen(from_server[0], "rb");
    }

    void send(const json& message) { send_text(message.dump()); }

    // A message already written out: the time the client takes to make it is
    // not the server's.
    void send_text(const std::string& body) {
        send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    void send_raw(const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), in_);
        std::fflush(in_);
    }

    void send_text(const std::vector<std::string>& bodies) {
        std::string all;
        for (const std::string& body : bodies)
            all += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        send_raw(all);
    }

    json receive() { return json::parse(receive_body()); }

    // A message as the server wrote it: the diagnostics of a large program
    // are megabytes, which the client need not parse to know what they are.
    std::string receive_body() {
        std::size_t length = 0;
        char line[256];
        while (std::fgets(line, sizeof line, out_) != nullptr && line[0] != '\r') {
            if (std::sscanf(line, "Content-Length: %zu", &length) == 1) continue;
        }
        std::string body(length, '\0');
        if (std::fread(body.data(), 1, length, out_) != length) fail("the server went away");
        return body;
    }

    // Reads until the diagnostics of a document are published, of `version`
    // when it is given; how many were published.
    int wait_for_diagnostics(long version = -1) {
        for (int published = 1;; ++published) {
            std::string body = receive_body();
            while (!is_publish(body)) body = receive_body();
            if (version < 0 || is_of_version(body, version)) return published;
        }
    }

    // The server's resident memory now, in kilobytes.
    long resident_kb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
        }
        fail("no VmRSS for the server");
    }

    // Ends the session; the server's peak resident memory in kilobytes.
    long stop() {
        send({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}});
        while (!receive().contains("id")) {
        }
        send({{"jsonrpc", "2.0"}, {"method", "exit"}});
        std::fclose(in_);
        std::fclose(out_);
        int status = 0;
        struct rusage usage {};
        ::wait4(pid_, &status, 0, &usage);
        return usage.ru_maxrss;
    }

  private:
    // The server writes a message's members in the order of their names:
    // the method comes before the parameters.
    static bool is_publish(std::string_view body) {
        return body.substr(0, 80).find("\"method\":\"textDocument/publishDiagnostics\"") !=
               std::string_view::npos;
    }

    // Whether a publish carries `version`: the member stands before the
    // diagnostics or after them, as a server orders its members, and no
    // diagnostic has a member of that name.
    static bool is_of_version(std::string_view body, long version) {
        const std::string member = "\"version\":" + std::to_string(version);
        std::size_t at = body.rfind(member);
        if (at == std::string_view::npos) return false;
        std::size_t after = at + member.size();
        return after < body.size() && (body[after] == ',' || body[after] == '}');
    }

    pid_t pid_;
    std::FILE* in_;
    std::FILE* out_;
};

json initialize_message(json capabilities) {
    return {{"jsonrpc", "2.0"},
            {"id", 0},
            {"method", "initialize"},
            {"params", {{"processId", nullptr}, {"capabilities", std::move(capabilities)}}}};
}

json open_message(const std::string& text) {
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params",
             {{"textDocument",
               {{"uri", "file:///bench/PROG.BAS"},
                {"languageId", "pc1500basic"},
                {"version", 1},
                {"text", text}}}}}};
}

// A one-character change in the document's middle line: a letter put in,
// or taken out again.
json edit_message(int version, std::size_t line, bool put_in) {
    json at = {{"line", line}, {"character", 6}};
    json after = {{"line", line}, {"character", put_in ? 6 : 7}};
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params",
             {{"textDocument", {{"uri", "file:///bench/PROG.BAS"}, {"version", version}}},
              {"contentChanges",
               {{{"range", {{"start", at}, {"end", after}}}, {"text", put_in ? "X" : ""}}}}}}};
}

json code_action_message(int id, std::size_t line) {
    json at = {{"line", line}, {"character", 0}};
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"method", "textDocument/codeAction"},
            {"params",
             {{"textDocument", {{"uri", "file:///bench/PROG.BAS"}}},
              {"range", {{"start", at}, {"end", at}}},
              {"context", {{"diagnostics", json::array()}}}}}};
}

std::string read_program(const std::string& program) {
    std::ifstream file(program, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The figures of --large.
int time_large(const char* lsp, const std::string& program) {
    std::string text = read_program(program);
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    Server server(lsp);
    json resolving = {
        {"textDocument", {{"codeAction", {{"resolveSupport", {{"properties", {"edit"}}}}}}}}};
    server.send(initialize_message(resolving));
    server.receive();
    server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    server.send_text(open_message(text).dump());
    server.wait_for_diagnostics();
    long open_kb = server.resident_kb();

    std::vector<double> actions;
    std::size_t largest = 0;
    for (int k = 0; k < 100; ++k) {
        std::string asked =
            code_action_message(k + 1, lines * static_cast<std::size_t>(k) / 100).dump();
        clock_type::time_point start = clock_type::now();
        server.send_text(asked);
        std::string answer = server.receive_body();
        actions.push_back(milliseconds_since(start));
        largest = std::max(largest, answer.size());
    }
    long after_kb = server.resident_kb();

    std::vector<double> edits;
    int version = 2;
    for (int k = 0; k < 10; ++k, ++version) {
        std::string edit = edit_message(version, lines / 2, k % 2 == 0).dump();
        clock_type::time_point start = clock_type::now();
        server.send_text(edit);
        server.wait_for_diagnostics(version);
        edits.push_back(milliseconds_since(start));
    }
    std::vector<std::string> queue;
    for (int k = 0; k < 1000; ++k)
        queue.push_back(edit_message(version + k, lines / 2, k % 2 == 0).dump());
    // Written while the answers are read, as an editor does: a server that
    // publishes for each change would otherwise fill its pipe and wait.
    clock_type::time_point start = clock_type::now();
    std::thread writer([&] { server.send_text(queue); });
    int publishes = server.wait_for_diagnostics(version + 999);
    double queued = milliseconds_since(start);
    writer.join();
    server.stop();
    std::printf("%.3f %.3f %zu %ld %ld %.3f %.3f %d\n", median(actions),
                *std::max_element(actions.begin(), actions.end()), largest, open_kb, after_kb,
                median(edits), queued, publishes);
    return 0;
}

double time_quillet(const char* quillet, const std::string& program) {
    std::string name = program.substr(0, program.rfind('.'));
    clock_type::time_point start = clock_type::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(quillet, quillet, name.c_str(), "/Q", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return milliseconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--large") return time_large(argv[2], argv[3]);
    if (argc != 5)
        fail(
            "usage: quillet_lsp_timing QUILLET_LSP QUILLET PROGRAM.bas ROUNDS"
            " | --large QUILLET_LSP PROGRAM.bas");
    const char* lsp = argv[1];
    const char* quillet = argv[2];
    std::string program = argv[3];
    int rounds = std::max(1, std::atoi(argv[4]));
    std::string text = read_program(program);
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string opening = open_message(text).dump();

    std::vector<double> open, edit, conversion, parse;
    long peak = 0;
    for (int round = 0; round < rounds; ++round) {
        conversion.push_back(time_quillet(quillet, program));
        clock_type::time_point start = clock_type::now();
        json parsed = json::parse(opening);
        parse.push_back(milliseconds_since(start));
        parsed = nullptr;

        Server server(lsp);
        server.send(initialize_message(json::object()));
        server.receive();
        server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
        start = clock_type::now();
        server.send_text(opening);
        server.wait_for_diagnostics();
        open.push_back(milliseconds_since(start));
        for (int k = 0; k < 10; ++k) {
            start = clock_type::now();
            server.send(edit_message(2 + k, lines / 2, k % 2 == 0));
            server.wait_for_diagnostics();
            edit.push_back(milliseconds_since(start));
        }
        peak = std::max(peak, server.stop());
    }
    std::printf("%.3f %.3f %.3f %.3f %ld %zu\n", median(open), median(edit), median(conversion),
                median(parse), peak, text.size());
    return 0;
}
