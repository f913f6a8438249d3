// JSON text written as it is made, for every message the server sends: an
// answer for a large program holds many thousands of ranges, or millions of
// numbers, which as values of the JSON library would take many times the
// memory and the time of the text. The members of an object are written in
// the order of their names, as the library writes the objects it parses,
// so that each message has one form.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace quillet::lsp {

class JsonWriter {
  public:
    JsonWriter& object();
    JsonWriter& end_object();
    JsonWriter& array();
    JsonWriter& end_array();
    /// The name of the member whose value comes next.
    JsonWriter& key(std::string_view name);

    /// A text, as UTF-8; bytes that are no UTF-8 become U+FFFD, as the
    /// protocol's JSON must be UTF-8.
    JsonWriter& string(std::string_view text);
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) JsonWriter& number(Number value) {
        separate();
        char digits[24];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        after_value_ = true;
        return *this;
    }
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    /// A value that is JSON text already.
    JsonWriter& raw(std::string_view json);

    const std::string& text() const { return out_; }
    /// The text, which the writer no longer holds.
    std::string take() { return std::move(out_); }

  private:
    // The comma before a value or a member that follows another.
    void separate();

    std::string out_;
    bool after_value_ = false;
};

}  // namespace quillet::lsp
