// From the analysis's types to the protocol's, written as JSON text: each
// place in the editor's columns, through the one writer of positions and
// ranges here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/document.h"
#include "quillet-lsp/json_writer.h"
#include "quillet-lsp/positions.h"

namespace quillet::lsp::to_protocol {

/// A range from the column of its first character to just past its last.
void range(JsonWriter& w, const DocumentColumns& columns, analysis::Span span);
void location(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
              analysis::Span span);
void locations(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
               const std::vector<analysis::Span>& spans);
void text_edits(JsonWriter& w, const DocumentColumns& columns,
                const std::vector<analysis::TextEdit>& edits);
void workspace_edit(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                    const std::vector<analysis::TextEdit>& edits);

/// The parameters of publishDiagnostics with every diagnostic of the
/// document, and those that clear a closed document's.
void diagnostics(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                 long long version);
void no_diagnostics(JsonWriter& w, std::string_view uri);

/// The tokens of the lines from `first` up to `last`, packed as the
/// protocol packs them.
void semantic_tokens(JsonWriter& w, const DocumentColumns& columns, std::size_t first,
                     std::size_t last);

void hover(JsonWriter& w, const std::optional<std::string>& text);
/// The actions; one that cannot be done only for an editor that shows such.
void code_actions(JsonWriter& w, const DocumentColumns& columns, std::string_view uri,
                  const std::vector<analysis::CodeAction>& actions, bool show_disabled);
void completions(JsonWriter& w, const std::vector<analysis::Completion>& completions);
void document_symbols(JsonWriter& w, const DocumentColumns& columns,
                      const std::vector<analysis::Symbol>& symbols);

/// What the server offers, the editor's columns counted in `encoding`.
void initialize_result(JsonWriter& w, Encoding encoding);

}  // namespace quillet::lsp::to_protocol
