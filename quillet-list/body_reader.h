// Reading a record body item by item, by the image's own rules: a double
// quote opens a string constant up to the next one or the body's end; after
// the code of REM the rest of the body is remark text; elsewhere two bytes
// are a keyword exactly when the table holds their code, and every other byte
// is a character. Two characters of which the first is a byte that codes
// begin with are one code with no known keyword.
//
// The lister reads every body it lists, so the reader is inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "tools/keywords.h"

namespace quillet::list {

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

}  // namespace body_bytes

/// Reads the items of a body one after another, from the front.
class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}

    bool done() const { return at_ == body_.size(); }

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

}  // namespace quillet::list
