/*
 * Reads typed values out of a parsed message by stepping from a parent Field to a child, each step
 * lengthening the path, so that a wrong value is thrown as BadParams under its full name. A Field
 * only points into the JSON tree, so the message must outlive it. The free functions build
 * positions and ranges from these readers; place and span then turn them into byte offsets in the
 * document as it stands at the call.
 */
#include "quillet-lsp/from_protocol.h"

#include <limits>

namespace quillet::lsp::from_protocol {

using json = nlohmann::json;

void Field::refuse(const char* what_it_is_not) const {
    throw BadParams{path_ + " is " + what_it_is_not};
}

json::object_t& Field::object() const {
    if (!value_->is_object()) refuse("no object");
    return value_->get_ref<json::object_t&>();
}

Field Field::member(const char* name) const {
    std::optional<Field> found = optional_member(name);
    if (!found) throw BadParams{path_ + "." + name + " is missing"};
    return *found;
}

// A member present with the value null is found, not left out; the typed reader called on it then
// refuses it.
std::optional<Field> Field::optional_member(const char* name) const {
    json::object_t& members = object();
    auto at = members.find(name);
    if (at == members.end()) return std::nullopt;
    return Field(at->second, path_ + "." + name);
}

std::size_t Field::list_size() const {
    if (!value_->is_array()) refuse("no list");
    return value_->size();
}

// Call list_size first: it refuses a value that is no list and gives the bound for k. Otherwise
// at() throws the library's own exception, not BadParams.
Field Field::item(std::size_t k) const {
    return Field(value_->at(k), path_ + "[" + std::to_string(k) + "]");
}

std::size_t Field::whole_number() const {
    if (value_->is_number_unsigned()) return value_->get<std::size_t>();
    // The parser stores integers from 0 up as unsigned, so a parsed -1 gets here and is refused,
    // as is 1.0, which is a float.
    if (!value_->is_number_integer() || value_->get<long long>() < 0) refuse("no whole number");
    return value_->get<std::size_t>();
}

// An unsigned value above the largest long long, such as 9223372036854775808, is refused, because
// the conversion would turn it negative.
long long Field::integer() const {
    bool fits = value_->is_number_integer() &&
                (!value_->is_number_unsigned() ||
                 value_->get<unsigned long long>() <=
                     static_cast<unsigned long long>(std::numeric_limits<long long>::max()));
    if (!fits) refuse("no integer");
    return value_->get<long long>();
}

bool Field::boolean() const {
    if (!value_->is_boolean()) refuse("no boolean");
    return value_->get<bool>();
}

const std::string& Field::text() const {
    if (!value_->is_string()) refuse("no string");
    return value_->get_ref<const std::string&>();
}

// text() is called for its type check alone. The message's own string is moved from, so the member
// can be taken only once.
std::string Field::take_text() {
    text();
    return std::move(value_->get_ref<std::string&>());
}

Position position(const Field& field) {
    return {field.member("line").whole_number(), field.member("character").whole_number()};
}

Range range(const Field& field) {
    return {position(field.member("start")), position(field.member("end"))};
}

std::string uri(const Field& params) {
    return params.member("textDocument").member("uri").text();
}

analysis::Place place(const DocumentColumns& columns, Position position) {
    const analysis::Document& doc = columns.doc;
    if (position.line >= doc.line_count()) {
        std::size_t last = doc.line_count() - 1;
        return {last, doc.line(last).size()};
    }
    // A column inside a character gives that character's first byte: in UTF-16, column 1 of a line
    // starting with a four-byte character is byte 0.
    return {position.line, byte_of(doc.line(position.line), position.column, columns.encoding)};
}

analysis::Span span(const DocumentColumns& columns, Range range) {
    return {place(columns, range.start), place(columns, range.end)};
}

}  // namespace quillet::lsp::from_protocol
