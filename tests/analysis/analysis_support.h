// What the analysis tests share: a diagnostic, a token or a span as one
// line of text to compare, edits applied to a text by the test's own
// reckoning of lines, and a text converted by the converter's own loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/document.h"

namespace quillet::analysis::test {

/// "1:0-2 error line-order line number 10 is not above 20, the line before it"
std::string describe(const Diagnostic& d);
std::vector<std::string> describe(const std::vector<Diagnostic>& ds);
/// "0:3-5 keyword"
std::string describe(const Token& t);
std::vector<std::string> describe(const std::vector<Token>& ts);
/// "0:3-0:5"
std::string describe(const Span& s);

/// The diagnostics of a text as a fresh document has them.
std::vector<std::string> diagnostics_of(const std::string& text);

/// `edits` applied to `text`, whose lines end at LF, CR LF or a lone CR;
/// edits do not overlap.
std::string apply(const std::string& text, std::vector<TextEdit> edits);

/// What quillet makes of a text, read as it reads a file: each record, in
/// hex, and at the end the message of the line it refused, if one.
std::vector<std::string> converted(const std::string& text);

}  // namespace quillet::analysis::test
