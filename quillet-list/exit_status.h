// Every way a run of quillet-list ends, as its exit status. Each phase
// returns one of these; only main hands it to the system.
#pragma once

namespace quillet::list {

enum class ExitStatus : int {
    sound = 0,    // the image keeps every rule of its format
    damaged = 1,  // the image breaks its format; the lines before the fault are written
    trouble = 2,  // bad arguments, an unreadable image, or output that cannot be written
};

}  // namespace quillet::list
