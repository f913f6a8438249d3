/*
 * Keeps the marks as one run of bytes: a kind byte, a fixed record and, for a target, its two
 * texts. put appends them and next takes them back in the same order, so the two must change
 * together. Both rely on line_, the line last put or read, so a line has to come before its
 * targets.
 */
#include "renumbering/marks.h"

#include <cstring>

namespace quillet::renumbering {

void MarkList::put_bytes(const void* bytes, std::size_t n) {
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    packed_.insert(packed_.end(), from, from + n);
}

void MarkList::put(const Mark& mark, std::string_view quote, std::string_view name) {
    std::uint8_t kind = static_cast<std::uint8_t>(mark.kind);
    put_bytes(&kind, 1);
    if (mark.kind == MarkKind::line) {
        StoredLine stored{mark.offset, mark.text_line, mark.line,
                          mark.length, mark.chars,     mark.body};
        put_bytes(&stored, sizeof stored);
        line_ = mark;
        return;
    }
    // A target's distance from its line is kept in one byte, so it must not exceed 255: a line at
    // offset 1000 and a target at 1012 store 12.
    StoredTarget stored{mark.number,
                        mark.keyword,
                        static_cast<std::uint8_t>(mark.offset - line_.offset),
                        mark.length,
                        mark.digits,
                        static_cast<std::uint8_t>(quote.size()),
                        static_cast<std::uint8_t>(name.size())};
    put_bytes(&stored, sizeof stored);
    put_bytes(quote.data(), quote.size());
    put_bytes(name.data(), name.size());
}

bool MarkList::take_bytes(void* into, std::size_t n) {
    // read_ never passes the size, so the subtraction cannot wrap; a refused take leaves read_
    // where it was.
    if (n > packed_.size() - read_) return false;
    // Records start at any byte of packed_, whatever their alignment, so they are copied out.
    if (n > 0) std::memcpy(into, packed_.data() + read_, n);
    read_ += n;
    return true;
}

bool MarkList::next(ReadMark& read) {
    std::uint8_t kind;
    if (!take_bytes(&kind, 1)) return false;
    Mark& mark = read.mark;
    if (static_cast<MarkKind>(kind) == MarkKind::line) {
        StoredLine stored;
        if (!take_bytes(&stored, sizeof stored)) return false;
        mark = Mark{};
        mark.offset = stored.offset;
        mark.text_line = stored.text_line;
        mark.line = stored.line;
        mark.length = stored.length;
        mark.chars = stored.chars;
        mark.body = stored.body;
        line_ = mark;
        read.quote.clear();
        read.name.clear();
        return true;
    }
    StoredTarget stored;
    if (!take_bytes(&stored, sizeof stored)) return false;
    // What a target does not store, such as text_line, chars and body, comes from its line.
    mark = line_;
    mark.kind = static_cast<MarkKind>(kind);
    mark.offset = line_.offset + stored.past_line;
    mark.number = stored.number;
    mark.keyword = stored.keyword;
    mark.length = stored.length;
    mark.digits = stored.digits;
    read.quote.resize(stored.quote_length);
    read.name.resize(stored.name_length);
    return take_bytes(read.quote.data(), read.quote.size()) &&
           take_bytes(read.name.data(), read.name.size());
}

}  // namespace quillet::renumbering
