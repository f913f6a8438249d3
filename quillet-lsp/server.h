// The language server: the editor's messages taken one after another from
// the transport, each request answered by its handler and each notification
// handed to its own, with the session's rules around them (initialize
// first and once, nothing after shutdown but exit).
#pragma once

#include <optional>
#include <string_view>

#include "quillet-lsp/lsp_state.h"

namespace quillet::lsp {

/// Takes one message's body; the status to end with once it was `exit`.
std::optional<ExitStatus> take_message(LspState& st, std::string_view body);

/// Serves until the editor says exit, or the stream ends or cannot be
/// followed.
ExitStatus serve(LspState& st);

}  // namespace quillet::lsp
