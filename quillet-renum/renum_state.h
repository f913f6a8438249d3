// The state of one run of quillet-renum, from the command line to the last
// byte written. main owns it and hands it to each phase in turn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quillet-renum/exit_status.h"
#include "renumbering/renumbering.h"

namespace quillet::renum {

enum class Mode { renumber, check, help, version };

struct RenumState {
    RenumState(int argc_, const char* const* argv_) : argc(argc_), argv(argv_) {}

    int argc;
    const char* const* argv;
    std::FILE* out = stdout;  // the program, unless -o or --in-place
    std::FILE* err = stderr;  // what is found and what went wrong

    // The command line; the numbers go into renumbering.options.
    Mode mode = Mode::renumber;
    bool start_given = false;
    std::string output_name;  // -o FILE, or empty
    bool in_place = false;
    std::string source_name;  // as given; "-" is standard input

    // The source, read once, whole: the renumbering surveys its lines, the
    // renumbered program is its bytes with new numbers put in.
    std::vector<std::uint8_t> source;
    renumbering::RenumberingState renumbering;

    unsigned long long findings = 0;  // references to missing lines, computed targets, labels
};

}  // namespace quillet::renum
