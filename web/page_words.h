// The page's own words for what came of a run, made beside the programs'
// messages from what the run left, so that the page's script draws a
// finished sentence and words nothing itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "line_conversion/line_framing.h"
#include "quillet/exit_status.h"
#include "quillet/run_state.h"

namespace quillet::page {

/// The page's words for a line quillet refuses, with the limits.
extern const LineErrorTexts line_texts;

/// How a conversion ended, in one sentence: `st` and `status` as the
/// converter left them, `source_name` as the user picked the file, and the
/// size of the image it wrote.
std::string conversion_words(const RunState& st, ExitStatus status, std::string_view source_name,
                             std::size_t image_size);

}  // namespace quillet::page
