// The state of one run of quillet-renum, from the command line to the last
// byte written. main owns it and hands it to each phase in turn.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "line_conversion/line_state.h"
#include "line_conversion/statement_items.h"
#include "quillet-renum/exit_status.h"
#include "quillet-renum/marks.h"
#include "quillet-renum/references.h"

namespace quillet::renum {

enum class Mode { renumber, check, help, version };

/// Why a program cannot be renumbered, for the run to tell: the line of the
/// text file where it shows (from 1; 0 when it is the whole source) and what
/// is wrong, without a line end.
struct Refusal {
    unsigned long long text_line = 0;
    std::string message;
};

inline constexpr unsigned default_start = 10;
inline constexpr unsigned default_step = 10;

struct RenumState {
    RenumState(int argc_, const char* const* argv_) : argc(argc_), argv(argv_) {}

    int argc;
    const char* const* argv;
    std::FILE* out = stdout;  // the program, unless -o or --in-place
    std::FILE* err = stderr;  // what is found and what went wrong

    // The command line.
    Mode mode = Mode::renumber;
    unsigned start = default_start;
    bool start_given = false;
    unsigned step = default_step;
    unsigned from = 0;        // lines below it keep their numbers; 0: none does
    unsigned to = 0;          // lines above it keep theirs; 0: none does
    std::string output_name;  // -o FILE, or empty
    bool in_place = false;
    std::string source_name;  // as given; "-" is standard input

    // The source, read once, whole: the survey reads its lines, the
    // renumbered program is its bytes with new numbers put in.
    std::vector<std::uint8_t> source;
    LineState line;
    StatementItems items;
    std::vector<Target> targets;

    // What the survey finds: the marks of every line, and again those of the
    // lines that could grow past a limit with new numbers of five digits.
    MarkList marks;
    MarkList risky;
    std::array<bool, max_line_number + 1> present{};  // the program's line numbers
    std::unordered_set<std::string> labels;           // the labels its lines define
    // A string right after a leading colon, which is no label: the first
    // program line that has it.
    std::unordered_map<std::string, unsigned> strings_after_colon;

    // The new numbers, by the old.
    std::array<std::uint32_t, max_line_number + 1> new_number{};
    bool numbers_fit = true;          // none above 65279, none of them below the kept lines
    unsigned long long findings = 0;  // references to missing lines, computed targets, labels
    Refusal refusal;                  // why the program cannot be renumbered, once a phase says so
};

}  // namespace quillet::renum
