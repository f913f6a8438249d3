// The line loop over a large source on more than one thread: the source is
// cut at line ends into rounds of fixed buffers, taken in turn, and while
// the main thread reads the next rounds, workers convert the ones read; the
// records are written round after round, in the order of the source. What
// comes of it is what the line loop on one thread gives, to the byte and
// the message: a round whose lines do not all convert, or whose first
// number is not above the last one of the round before, is converted again
// on the one thread, from the line state as it stands; and what cannot be
// cut at a line end is read on the one thread to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "line_conversion/line_state.h"
#include "line_conversion/source_lines.h"
#include "platform/text_reader.h"

namespace quillet {

/// The most workers a run starts: the thread that reads the rounds and
/// writes their records keeps three busy, and a fourth would wait for it.
inline constexpr unsigned max_workers = 3;

struct RoundPlan {
    std::size_t round_bytes = std::size_t{1} << 18;  // the most a round holds
    unsigned workers = 2;                            // threads that convert; 0: none
};

/// For a source of `source_bytes`: a worker for each core beside this
/// thread's, up to max_workers, and none for a source that one round
/// holds, which the loop on one thread converts as soon.
RoundPlan round_plan_here(std::uint64_t source_bytes);

/// Takes a record; false to stop.
using RecordTaker = std::function<bool(std::span<const std::uint8_t>)>;

/// convert_lines(source, line, records_to(take)) over rounds, as `plan`
/// says: the same records handed on one at a time in the same order, and
/// the same end with the same refused line; with no workers, or where the
/// memory for the rounds or the threads cannot be had, that very loop. A source
/// that one round holds is converted on this thread alone. The lines of
/// the result are not counted by text line, and `at` is not set.
LoopResult convert_in_rounds(platform::TextReader& source, LineState& line, const RecordTaker& take,
                             RoundPlan plan = {});

}  // namespace quillet
