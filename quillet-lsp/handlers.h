// What the server does for each method it serves: the parameters read off
// the editor's message, the analysis of the document asked, its answer
// converted to the protocol's types. A request's handler returns the JSON
// text of its result; a notification's sends what it has to say itself.
// Either throws from_protocol::BadParams for parameters it cannot take, a
// request's handler RequestFailed for what cannot be done.
#pragma once

#include <string>

#include "quillet-lsp/from_protocol.h"
#include "quillet-lsp/lsp_state.h"

namespace quillet::lsp::handlers {

using from_protocol::Field;

/// A request that cannot be done, with the words to tell the editor.
struct RequestFailed {
    int code;
    std::string message;
};

std::string initialize(LspState& st, Field params);
std::string shutdown(LspState& st, Field params);
std::string hover(LspState& st, Field params);
std::string definition(LspState& st, Field params);
std::string references(LspState& st, Field params);
std::string prepare_rename(LspState& st, Field params);
std::string rename(LspState& st, Field params);
std::string code_action(LspState& st, Field params);
std::string formatting(LspState& st, Field params);
std::string completion(LspState& st, Field params);
std::string document_symbol(LspState& st, Field params);
std::string semantic_tokens_full(LspState& st, Field params);
std::string semantic_tokens_range(LspState& st, Field params);

void did_open(LspState& st, Field params);
void did_change(LspState& st, Field params);
void did_close(LspState& st, Field params);

}  // namespace quillet::lsp::handlers
