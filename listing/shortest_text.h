// The shortest statement text that converts into a given record body. The
// listing falls back on it when a readable line would not convert back or
// would be longer than the converter reads: since no source line for the
// body is shorter, whatever line the converter took for it, this one fits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillet::listing {

/// The shortest text (what follows the line number) that the converter turns
/// into `body`, or nothing when no text gives it. With `raw_codes` a keyword
/// may also be written as its two code bytes, which the converter copies as
/// two characters; among texts of one length the one with fewest such codes
/// wins.
std::optional<std::string> shortest_text(std::span<const std::uint8_t> body, bool raw_codes);

}  // namespace quillet::listing
