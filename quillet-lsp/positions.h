// Places in a line as the editor counts them and as the analysis counts
// them. The analysis counts bytes, each a character to quillet; the editor
// counts UTF-16 code units by default, or UTF-8 bytes when both sides agree
// on it. A byte that is no part of well-formed UTF-8 counts as one
// character of its own.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/document.h"

namespace quillet::lsp {

enum class Encoding { utf16, utf8 };

/// The editor's column of the character that holds `byte` of `line`, or of
/// the line's end when `byte` is past it.
std::size_t column_of(std::string_view line, std::size_t byte, Encoding encoding);

/// The editor's column just past the character that holds the byte before
/// `byte`: where a range that ends before `byte` ends.
std::size_t end_column_of(std::string_view line, std::size_t byte, Encoding encoding);

/// The byte where the character at the editor's `column` begins; the line's
/// end when `column` is past it. A column inside a character (the second
/// half of a surrogate pair) is that character's first byte.
std::size_t byte_of(std::string_view line, std::size_t column, Encoding encoding);

/// A document as the editor counts its columns: what every place the server
/// reads from the editor or writes to it is converted with.
struct DocumentColumns {
    const analysis::Document& doc;
    Encoding encoding;
};

}  // namespace quillet::lsp
