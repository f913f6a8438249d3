// The language server timed as an editor meets it, over its pipes: opening
// a program until its diagnostics are published, a one-character edit until
// they are published again, and the server's peak memory; beside them, in
// the same run, quillet converting the same file and the JSON library
// parsing the message that opens it, which the opening is held to.
//
// Usage: quillet_lsp_timing QUILLET_LSP QUILLET PROGRAM.bas ROUNDS
// Prints one line of figures, in milliseconds and kilobytes:
//   open_ms edit_ms quillet_ms parse_ms peak_kb document_bytes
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
        std::fprintf(in_, "Content-Length: %zu\r\n\r\n", body.size());
        std::fwrite(body.data(), 1, body.size(), in_);
        std::fflush(in_);
    }

    json receive() {
        std::size_t length = 0;
        char line[256];
        while (std::fgets(line, sizeof line, out_) != nullptr && line[0] != '\r') {
            if (std::sscanf(line, "Content-Length: %zu", &length) == 1) continue;
        }
        std::string body(length, '\0');
        if (std::fread(body.data(), 1, length, out_) != length) fail("the server went away");
        return json::parse(body);
    }

    // Reads until the diagnostics of a document are published.
    void wait_for_diagnostics() {
        while (receive().value("method", "") != "textDocument/publishDiagnostics") {
        }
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
    pid_t pid_;
    std::FILE* in_;
    std::FILE* out_;
};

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
    if (argc != 5) fail("usage: quillet_lsp_timing QUILLET_LSP QUILLET PROGRAM.bas ROUNDS");
    const char* lsp = argv[1];
    const char* quillet = argv[2];
    std::string program = argv[3];
    int rounds = std::max(1, std::atoi(argv[4]));
    std::ifstream file(program, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(file), {});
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
        server.send({{"jsonrpc", "2.0"},
                     {"id", 0},
                     {"method", "initialize"},
                     {"params", {{"processId", nullptr}, {"capabilities", json::object()}}}});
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
