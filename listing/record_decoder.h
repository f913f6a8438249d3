// Decoding a record body into the items it holds, for the dump, which shows
// each item on a row of its own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "listing/body_reader.h"

namespace quillet::listing {

/// The items of a body, in order; they cover every byte exactly once.
std::vector<Item> decode_body(std::span<const std::uint8_t> body);

}  // namespace quillet::listing
