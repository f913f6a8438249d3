// quillet-lsp --check: the analysis of each file, as quillet reads it,
// printed one finding a line.
#pragma once

#include "quillet-lsp/lsp_state.h"

namespace quillet::lsp {

/// Judges every file of st.files; done when nothing is wrong, refused when
/// some file has an error or a warning, trouble when a file cannot be read.
ExitStatus check_files(LspState& st);

}  // namespace quillet::lsp
