// The messages of the protocol on a byte stream: headers, each ending in
// CR LF, an empty line, then a body of as many bytes as Content-Length says.
#pragma once

#include <cstdio>
#include <string>

#include "platform/buffered_output.h"

namespace quillet::lsp {

enum class Read {
    message,     // `body` holds one
    end,         // the stream ended between two messages
    bad_header,  // no valid Content-Length, or the stream ended inside a message
};

struct Incoming {
    Read read = Read::end;
    std::string body;
    std::string fault;  // bad_header: what is wrong, for standard error
};

/// Reads the next message from `in`.
Incoming read_message(std::FILE* in);

/// Writes `body` as one message and hands it on at once; false when the
/// write failed, out.error() saying why.
bool write_message(platform::BufferedOutput& out, const std::string& body);

}  // namespace quillet::lsp
