// The command line: --dump, --help, --version, -- and one image name, in any
// order; "-" names standard input.
#pragma once

#include "quillet-list/list_state.h"

namespace quillet::list {

/// Sets mode and image_name from the arguments. On a wrong command line it
/// writes what is wrong and the usage line, and returns trouble.
ExitStatus read_arguments(ListState& st);

}  // namespace quillet::list
