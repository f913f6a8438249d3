/*
 * Drains a BodyReader into a vector, so the items keep the order they are read.
 */
#include "listing/record_decoder.h"

namespace quillet::listing {

std::vector<Item> decode_body(std::span<const std::uint8_t> body) {
    std::vector<Item> items;
    for (BodyReader reader(body); !reader.done();) items.push_back(reader.next());
    return items;
}

}  // namespace quillet::listing
