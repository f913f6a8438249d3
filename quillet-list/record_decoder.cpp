/*
 * Splits a record body into items in one pass from left to right, each step moving on by the size
 * of the item just added. The items hold offsets and not bytes, so the same body is needed again
 * to read them.
 */
#include "quillet-list/record_decoder.h"

#include "tools/keywords.h"

namespace quillet::list {

namespace {

constexpr std::uint8_t double_quote = '"';

std::size_t string_size(std::span<const std::uint8_t> body, std::size_t start) {
    std::size_t end = start + 1;
    while (end < body.size() && body[end] != double_quote) ++end;
    // Counts the closing quote when there is one: "AB" gives 4, and an unclosed "AB gives 3.
    return end < body.size() ? end + 1 - start : end - start;
}

}  // namespace

bool Item::is_open_string(std::span<const std::uint8_t> body) const {
    // A lone quote of size 1 is its own last byte, so without the size test it would pass for
    // closed.
    return kind == ItemKind::string && (size == 1 || body[offset + size - 1] != double_quote);
}

std::vector<Item> decode_body(std::span<const std::uint8_t> body) {
    std::vector<Item> items;
    std::size_t k = 0;
    while (k < body.size()) {
        if (body[k] == double_quote) {
            items.push_back({ItemKind::string, k, string_size(body, k)});
        } else if (const Keyword* kw =
                       k + 1 < body.size() ? keyword_of(body[k], body[k + 1]) : nullptr) {
            items.push_back({ItemKind::keyword, k, 2, kw});
            if (kw->code == rem_code) {
                if (k + 2 < body.size())
                    items.push_back({ItemKind::remark, k + 2, body.size() - k - 2});
                break;
            }
        } else {
            items.push_back({ItemKind::character, k, 1});
        }
        k += items.back().size;
    }
    return items;
}

}  // namespace quillet::list
