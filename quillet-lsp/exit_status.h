// Every way a run of quillet-lsp ends, as its exit status. Each phase
// returns one of these; only main hands it to the system.
#pragma once

namespace quillet::lsp {

enum class ExitStatus : int {
    done = 0,     // served until exit after shutdown; or --check found nothing to say
    refused = 1,  // exit without shutdown, a stream that cannot be followed; or --check
                  // found an error or a warning
    trouble = 2,  // a wrong command line, or a file --check cannot read
};

}  // namespace quillet::lsp
