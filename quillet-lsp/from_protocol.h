// From the protocol's types to the analysis's: the values of an editor's
// message read as what they must be, each refused in words that name it,
// and the editor's positions turned into the analysis's places.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "analysis/document.h"
#include "quillet-lsp/positions.h"

namespace quillet::lsp::from_protocol {

/// Parameters that do not say what a message needs; `what` names the field.
struct BadParams {
    std::string what;
};

/// A value of an editor's message, with the path that names it in what is
/// said when it is not what it must be: "params.position.line".
class Field {
  public:
    Field(nlohmann::json& value, std::string path) : value_(&value), path_(std::move(path)) {}

    /// A member that must be there.
    Field member(const char* name) const;
    /// A member that may be left out.
    std::optional<Field> optional_member(const char* name) const;
    /// How many items the list has.
    std::size_t list_size() const;
    Field item(std::size_t k) const;

    /// A number from 0 up.
    std::size_t whole_number() const;
    long long integer() const;
    bool boolean() const;
    const std::string& text() const;
    /// The text, moved out of the message: a document may be megabytes.
    std::string take_text();

  private:
    [[noreturn]] void refuse(const char* what_it_is_not) const;
    nlohmann::json::object_t& object() const;

    nlohmann::json* value_;
    std::string path_;
};

/// A place as the editor counts it: a line, and a column in its units.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
};

struct Range {
    Position start;
    Position end;
};

Position position(const Field& field);
Range range(const Field& field);
/// The document's URI: params.textDocument.uri.
std::string uri(const Field& params);

/// The analysis's place of an editor's position; a line past the last is
/// the end of the last, a column past a line's end is its end.
analysis::Place place(const DocumentColumns& columns, Position position);
analysis::Span span(const DocumentColumns& columns, Range range);

}  // namespace quillet::lsp::from_protocol
