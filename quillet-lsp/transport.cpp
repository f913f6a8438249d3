#include "quillet-lsp/transport.h"

#include <cctype>
#include <string_view>

namespace quillet::lsp {

namespace {

// A header line without its CR LF; false at the end of the stream.
bool read_header_line(std::FILE* in, std::string& line, bool* started) {
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        *started = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += static_cast<char>(c);
    }
    return false;
}

bool names(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(line[k])) != name[k]) return false;
    }
    return true;
}

// The value of a Content-Length header: digits, blanks around them allowed.
bool length_of(std::string_view value, std::size_t* length) {
    std::size_t first = value.find_first_not_of(' ');
    std::size_t last = value.find_last_not_of(' ');
    if (first == std::string_view::npos) return false;
    value = value.substr(first, last - first + 1);
    if (value.size() > 9) return false;  // no message is a gigabyte
    std::size_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    *length = n;
    return true;
}

Incoming bad(std::string fault) {
    return {Read::bad_header, {}, std::move(fault)};
}

}  // namespace

Incoming read_message(std::FILE* in) {
    constexpr std::string_view content_length = "content-length";
    std::string line;
    bool started = false;
    bool have_length = false;
    std::size_t length = 0;
    for (;;) {
        if (!read_header_line(in, line, &started)) {
            if (!started) return {};
            return bad("the input ended inside a message's header");
        }
        if (line.empty()) break;
        if (names(line, content_length)) {
            if (!length_of(std::string_view(line).substr(content_length.size() + 1), &length))
                return bad("a Content-Length that is no number: " + line);
            have_length = true;
        }
    }
    if (!have_length) return bad("a message without a Content-Length header");
    Incoming message{Read::message, std::string(length, '\0'), {}};
    if (length > 0 && std::fread(message.body.data(), 1, length, in) != length)
        return bad("the input ended inside a message's body");
    return message;
}

bool write_message(platform::BufferedOutput& out, std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    out.put("Content-Length: " + std::to_string(size) + "\r\n\r\n");
    for (std::string_view part : parts) out.put(part);
    return out.flush();
}

}  // namespace quillet::lsp
