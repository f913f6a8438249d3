// The state of one run, from the command line to the last record. main owns
// it and hands it to each phase in turn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "line_conversion/line_state.h"
#include "line_conversion/source_lines.h"
#include "platform/binary_writer.h"
#include "platform/file_search.h"
#include "platform/text_reader.h"
#include "quillet/exit_status.h"

namespace quillet {

inline constexpr long long default_pc_type = 1500;

struct RunState {
    RunState(int argc_, const char* const* argv_) : argc(argc_), argv(argv_) {}

    int argc;
    const char* const* argv;
    std::FILE* dest = stderr;  // where messages go; null in quiet mode

    std::string
        ein_puffer;  // the joined, upper-cased command line; argument_end after each argument
    // The same as typed, for the search only: every edit of ein_puffer is
    // made to it too, so that position k of one is position k of the other.
    std::string ein_puffer_typed;
    std::string wasein;        // source name, as derived
    std::string wasaus;        // destination name, as derived
    std::string wasein_typed;  // the source name as typed, for the search only
    std::string wasaus_typed;  // the destination name as typed, for the search only

    unsigned i = 0;                           // index over the arguments
    int i_help = 0;                           // a help switch was given
    long long pc_type = default_pc_type;      // the target model
    std::size_t p_begin = std::string::npos;  // where the switch being handled starts

    platform::FoundFile fileinfo;  // the source as the directory search found it
    platform::TextReader dateiein;
    platform::BinaryWriter dateiaus;

    LineState line;
    LoopResult loop;            // how the line loop ended, and the lines it counted
    bool image_source = false;  // the source was refused as a program image
    bool utf16_source = false;  // the source was refused as UTF-16 text
    ExitStatus ret = ExitStatus::done;
};

}  // namespace quillet
