#include "quillet-lsp/json_writer.h"

#include <nlohmann/json.hpp>

namespace quillet::lsp {

namespace {

// A text JSON writes as it stands between its quotes: printable ASCII
// without a quote or a backslash. Most texts the server sends are.
bool needs_no_escape(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

void JsonWriter::separate() {
    if (after_value_) out_ += ',';
}

JsonWriter& JsonWriter::object() {
    separate();
    out_ += '{';
    after_value_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    out_ += '}';
    after_value_ = true;
    return *this;
}

JsonWriter& JsonWriter::array() {
    separate();
    out_ += '[';
    after_value_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    out_ += ']';
    after_value_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    string(name);
    out_ += ':';
    after_value_ = false;
    return *this;
}

// The JSON library's own escaping, which the editor's JSON reader agrees
// with, for every text that needs any.
JsonWriter& JsonWriter::string(std::string_view text) {
    separate();
    if (needs_no_escape(text)) {
        out_ += '"';
        out_ += text;
        out_ += '"';
    } else {
        using json = nlohmann::json;
        out_ += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    after_value_ = true;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    return raw(value ? "true" : "false");
}

JsonWriter& JsonWriter::null() {
    return raw("null");
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    after_value_ = true;
    return *this;
}

}  // namespace quillet::lsp
