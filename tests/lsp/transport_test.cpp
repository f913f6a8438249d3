/*
 * Checks message framing in both directions through temporary files. Handwritten bytes go through
 * read_message until it reports something other than a message, and the bodies, the final status
 * and the fault text are compared with the case. The other direction writes one message and
 * compares the raw bytes, header included.
 */
#include "quillet-lsp/transport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillet::lsp {
namespace {

// The file is rewound so that reading starts at the first byte, and the size comes from the
// string, so zero bytes are written too. The caller closes the file.
std::FILE* stream_of(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> bodies;  // the messages read before the end
    Read last;                        // how reading ends
    // The default empty string is found in every text, so a case that leaves it out asks nothing
    // of the wording.
    const char* fault = "";           // a part of what is said of a bad header
};

TEST(Messages, AreReadByTheirLength) {
    // The case with a zero byte passes explicit sizes, since the literal would otherwise end at
    // that byte: 17 bytes of header, 4 of line ends and 4 of body make 25.
    const Case cases[] = {
        {"two messages",
         "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
         {"{}", "[1]"},
         Read::end},
        {"another header beside it",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:4\r\n\r\nnull",
         {"null"},
         Read::end},
        {"a body with line ends and zero bytes",
         std::string("Content-Length: 4\r\n\r\n\r\n\0x", 25),
         {std::string("\r\n\0x", 4)},
         Read::end},
        {"an empty body", "Content-Length: 0\r\n\r\n", {""}, Read::end},
        {"no header at all", "\r\n{}", {}, Read::bad_header},
        {"a length that is no number", "Content-Length: ten\r\n\r\n", {}, Read::bad_header},
        {"a body cut short", "Content-Length: 10\r\n\r\n{}", {}, Read::bad_header},
        {"a header cut short", "Content-Len", {}, Read::bad_header},
        {"nothing", "", {}, Read::end},
        {"a field whose name only begins with Content-Length",
         "Content-Lengths: 9\r\nContent-Length: 2\r\n\r\n{}",
         {"{}"},
         Read::end},
        {"no field but one whose name begins with Content-Length",
         "Content-Lengths: 2\r\n\r\n{}",
         {},
         Read::bad_header},
        {"a length with leading zeros", "Content-Length: 0002\r\n\r\n{}", {"{}"}, Read::end},
        {"a body of many blocks",
         "Content-Length: 200001\r\n\r\n" + std::string(200001, 'x'),
         {std::string(200001, 'x')},
         Read::end},
        {"the largest length, with less of the body than it says",
         "Content-Length: 268435456\r\n\r\n{}",
         {},
         Read::bad_header,
         "ended inside a message's body"},
        {"a length above the largest",
         "Content-Length: 268435457\r\n\r\n{}",
         {},
         Read::bad_header,
         "above 268435456 bytes"},
        {"a length 2 above 2 to the 64th, which would wrap to 2",
         "Content-Length: 18446744073709551618\r\n\r\n{}",
         {},
         Read::bad_header,
         "above 268435456 bytes"},
    };
    for (const Case& c : cases) {
        std::FILE* in = stream_of(c.bytes);
        std::vector<std::string> bodies;
        Incoming incoming;
        // The result is assigned before it is tested, so incoming still holds the one that ended
        // the loop for the checks below. An empty body does not stop the loop, as only the status
        // is looked at.
        while ((incoming = read_message(in)).read == Read::message)
            bodies.emplace_back(incoming.body.text());
        EXPECT_EQ(bodies, c.bodies) << c.name;
        EXPECT_EQ(incoming.read, c.last) << c.name;
        // A fault is expected exactly when reading ends in a bad header; a plain end must leave it
        // empty.
        EXPECT_EQ(incoming.fault.empty(), c.last != Read::bad_header) << c.name;
        EXPECT_NE(incoming.fault.find(c.fault), std::string::npos)
            << c.name << ": " << incoming.fault;
        std::fclose(in);
    }
}

TEST(Messages, AreWrittenWithTheirLength) {
    std::FILE* f = std::tmpfile();
    platform::BufferedOutput out(f);
    ASSERT_TRUE(write_message(out, "{\"a\":\"\xC3\xA9\"}"));
    // Nothing here flushes out first, so the test passes only if write_message has already handed
    // its bytes to the file.
    std::rewind(f);
    char text[64] = {};
    std::size_t n = std::fread(text, 1, sizeof text, f);
    // The length counts bytes, not characters: the accented letter takes two, so the nine
    // characters of the body give 10.
    EXPECT_EQ(std::string(text, n), "Content-Length: 10\r\n\r\n{\"a\":\"\xC3\xA9\"}");
    std::fclose(f);
}

}  // namespace
}  // namespace quillet::lsp
