// Reading a record body item by item, by the image's own rules: a double
// quote opens a string constant up to the next one or the body's end; after
// the code of REM the rest of the body is remark text; elsewhere two bytes
// are a keyword exactly when the table holds their code, and every other byte
// is a character. Two characters of which the first is a byte that codes
// begin with are one code with no known keyword.
//
// The lister reads every body it lists, so the reader is inline, and copies
// a run of characters eight bytes a step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "tools/keywords.h"

namespace quillet::listing {

enum class ItemKind {
    keyword,       // two bytes, a code of the table (REM among them)
    unknown_code,  // two bytes that begin like a code, but no code of the table
    string,        // from its opening double quote to its closing one, or to the body's end
    remark,        // everything after REM
    character,     // one byte
};

struct Item {
    ItemKind kind;
    std::size_t offset;  // in the body
    std::size_t size;
    const Keyword* keyword = nullptr;  // for keywords

    /// For strings: the body ended before a closing double quote.
    bool is_open_string(std::span<const std::uint8_t> body) const {
        return kind == ItemKind::string && (size == 1 || body[offset + size - 1] != '"');
    }
};

namespace body_bytes {

inline constexpr std::uint8_t double_quote = '"';

// A byte that is a character whatever follows it: no double quote, and none
// from the lowest byte that a code begins with up. Bytes above it that begin
// no code are rare; they are left to the item reader.
inline constexpr std::uint8_t lowest_code_byte = keyword_index::lowest_high_byte;
static_assert(lowest_code_byte > double_quote && lowest_code_byte >= 0x80,
              "the two tests of a byte do not meet");

constexpr bool is_plain(std::uint8_t c) {
    return c != double_quote && c < lowest_code_byte;
}

constexpr std::uint64_t each_byte(std::uint8_t c) {
    return c * 0x0101010101010101u;
}
inline constexpr std::uint64_t high_bits = each_byte(0x80);

// is_plain for the eight bytes of a word at once: a mask with the high bit
// set of each byte that is not plain, exact up to the first such byte in
// memory order.
constexpr std::uint64_t not_plain(std::uint64_t word) {
    std::uint64_t quotes = word ^ each_byte(double_quote);
    std::uint64_t is_quote = (quotes - each_byte(1)) & ~quotes & high_bits;
    // The low seven bits plus this carry into the high bit exactly when they
    // reach those of lowest_code_byte, and never past it.
    std::uint64_t reach = each_byte(0x80 - (lowest_code_byte & 0x7F));
    std::uint64_t is_code_byte = ((word & ~high_bits) + reach) & word & high_bits;
    return is_quote | is_code_byte;
}

// How many bytes of a word, in memory order, come before the first one whose
// high bit is set in `mask` (not 0).
inline std::size_t bytes_before(std::uint64_t mask) {
    int bits = std::endian::native == std::endian::little ? std::countr_zero(mask)
                                                          : std::countl_zero(mask);
    return static_cast<std::size_t>(bits) / 8;
}

}  // namespace body_bytes

/// Reads the items of a body one after another, from the front.
class BodyReader {
  public:
    /// How far past a run of characters copy_characters may write.
    static constexpr std::size_t copy_slack = sizeof(std::uint64_t);

    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}

    bool done() const { return at_ == body_.size(); }
    /// How many bytes of the body are left to read.
    std::size_t left() const { return body_.size() - at_; }

    /// The next item; only when not done().
    Item next() {
        Item item{ItemKind::character, at_, 1};
        if (after_rem_) {
            item = {ItemKind::remark, at_, body_.size() - at_};
        } else if (body_[at_] == body_bytes::double_quote) {
            item = {ItemKind::string, at_, string_size()};
        } else if (const Keyword* kw = keyword_at(at_)) {
            item = {ItemKind::keyword, at_, 2, kw};
            after_rem_ = kw->code == rem_code;
        } else if (unknown_code_at(at_)) {
            item = {ItemKind::unknown_code, at_, 2};
        }
        at_ += item.size;
        return item;
    }

    /// Takes the characters from here on (none or more) that are characters
    /// whatever follows them and copies them to `to`, which has room for
    /// them and copy_slack bytes more. Returns how many were taken.
    std::size_t copy_characters(char* to) {
        if (after_rem_) return 0;
        // Held in locals: the stores through `to` could otherwise be taken
        // to change the members, which would be read again after each.
        const std::uint8_t* const from = body_.data() + at_;
        const std::uint8_t* const end = body_.data() + body_.size();
        const std::uint8_t* at = from;
        // Eight bytes a step while eight are left: all eight are copied, and
        // as many taken as are plain.
        while (end - at >= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            std::memcpy(to + (at - from), &word, sizeof word);
            if (std::uint64_t stops = body_bytes::not_plain(word); stops != 0) {
                at += body_bytes::bytes_before(stops);
                return take(from, at);
            }
            at += sizeof word;
        }
        for (; at < end && body_bytes::is_plain(*at); ++at) to[at - from] = static_cast<char>(*at);
        return take(from, at);
    }

  private:
    const Keyword* keyword_at(std::size_t k) const {
        return k + 1 < body_.size() ? keyword_of(body_[k], body_[k + 1]) : nullptr;
    }

    // Only where both bytes would otherwise be characters: the second byte
    // does not open a string, nor begin a keyword of the table.
    bool unknown_code_at(std::size_t k) const {
        return is_code_high_byte(body_[k]) && k + 1 < body_.size() &&
               body_[k + 1] != body_bytes::double_quote && keyword_at(k + 1) == nullptr;
    }

    std::size_t take(const std::uint8_t* from, const std::uint8_t* to) {
        std::size_t count = static_cast<std::size_t>(to - from);
        at_ += count;
        return count;
    }

    std::size_t string_size() const {
        std::size_t inside = at_ + 1;
        const void* close =
            std::memchr(body_.data() + inside, body_bytes::double_quote, body_.size() - inside);
        if (close == nullptr) return body_.size() - at_;
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(close) - body_.data()) +
               1 - at_;
    }

    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    bool after_rem_ = false;
};

}  // namespace quillet::listing
