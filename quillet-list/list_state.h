// The state of one run of quillet-list, from the command line to the last
// record. main owns it and hands it to each phase in turn.
#pragma once

#include <cstdio>
#include <string>

#include "listing/listing.h"
#include "platform/binary_reader.h"
#include "platform/buffered_output.h"
#include "quillet-list/exit_status.h"

namespace quillet::list {

enum class Mode { list, dump, help, version };

struct ListState {
    ListState(int argc_, const char* const* argv_) : argc(argc_), argv(argv_) {}

    int argc;
    const char* const* argv;
    platform::BufferedOutput out{stdout};  // the listing or the table
    std::FILE* err = stderr;               // what went wrong

    Mode mode = Mode::list;
    std::string image_name;  // as given; "-" is standard input
    platform::BinaryReader image;
    unsigned previous_line = 0;  // the last good record's number; 0 before the first
    listing::Lister lister;      // lists each record and converts its line back
};

}  // namespace quillet::list
