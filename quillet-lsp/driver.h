// The run: the command line, then the server, --check, the help or the
// version.
#pragma once

#include "quillet-lsp/lsp_state.h"

namespace quillet::lsp {

/// Reads the command line into st; trouble, with the usage, when it is wrong.
ExitStatus read_arguments(LspState& st);

/// One whole run, for main to end the process with.
ExitStatus run(LspState& st);

}  // namespace quillet::lsp
