// Any bytes as what an editor sends the language server: the message
// reader takes them apart, and the server answers whatever comes whole.
// Nothing may crash, and every answer is a message of its framing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "quillet-lsp/server.h"
#include "quillet-lsp/transport.h"

namespace {

// The start of a session, before the input: the server answers only an
// initialized one, and most inputs would otherwise reach nothing else.
const std::string opening =
    "Content-Length: 58\r\n\r\n"
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = opening;
    input.append(reinterpret_cast<const char*>(data), size);
    std::FILE* in = fmemopen(input.data(), input.size(), "rb");
    char* written = nullptr;
    std::size_t written_size = 0;
    std::FILE* out = open_memstream(&written, &written_size);
    std::FILE* err = std::fopen("/dev/null", "w");
    FUZZ_CHECK(in != nullptr && out != nullptr && err != nullptr, "cannot open the streams");
    auto st = std::make_unique<quillet::lsp::LspState>(0, nullptr);
    st->in = in;
    st->out.attach(out);
    st->err = err;
    quillet::lsp::serve(*st);
    st->out.flush();
    std::fclose(in);
    std::fclose(err);
    std::fclose(out);
    // What the server wrote reads back as whole messages.
    std::FILE* back = fmemopen(written, written_size, "rb");
    if (back != nullptr) {
        quillet::lsp::Incoming answer;
        while ((answer = quillet::lsp::read_message(back)).read == quillet::lsp::Read::message) {
        }
        FUZZ_CHECK(answer.read == quillet::lsp::Read::end, "the server wrote a broken message");
        std::fclose(back);
    }
    std::free(written);
    return 0;
}
