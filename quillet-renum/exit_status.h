// Every way a run of quillet-renum ends, as its exit status. Each phase
// returns one of these; only main hands it to the system.
#pragma once

namespace quillet::renum {

enum class ExitStatus : int {
    done = 0,     // renumbered (warnings allowed), or --check found nothing
    refused = 1,  // the program cannot be renumbered, or --check found something
    trouble = 2,  // a wrong command line, or a file that cannot be read or written
};

}  // namespace quillet::renum
