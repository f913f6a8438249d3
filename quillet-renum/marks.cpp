/*
 * Keeps the marks of a program's lines and targets in a file, through one block of memory that
 * serves first for writing, then for reading. Marks go in with put, the first rewind ends the
 * writing, and next gives them back in the same order, again after each further rewind. A target
 * is stored relative to the line mark before it, so writing and reading both remember the last
 * line.
 */
#include "quillet-renum/marks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillet::renum {

void MarkFile::put_bytes(const void* bytes, std::size_t n) {
    if (n == 0) return;  // an empty text may come without bytes
    // A piece that does not fit sends the block out first, so none may be longer than the block. A
    // failed write shows only in rewind, through the stream's error flag.
    if (n > sizeof block_ - used_) {
        std::fwrite(block_, 1, used_, file_.stream());
        used_ = 0;
    }
    std::memcpy(block_ + used_, bytes, n);
    used_ += n;
}

void MarkFile::put(const Mark& mark, std::string_view quote, std::string_view name) {
    std::uint8_t kind = static_cast<std::uint8_t>(mark.kind);
    put_bytes(&kind, 1);
    if (mark.kind == MarkKind::line) {
        StoredLine stored{mark.offset, mark.text_line, mark.line,
                          mark.length, mark.chars,     mark.body};
        put_bytes(&stored, sizeof stored);
        line_ = mark;
        return;
    }
    // One byte holds the distance from the line's number: a target at 108 in a line at 100 is
    // stored as 8, and next adds the 100 back. Distance, quote and name may each come to 255 at
    // most.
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

bool MarkFile::rewind() {
    std::FILE* file = file_.stream();
    // On a later rewind the block holds bytes read, which must not be written again.
    if (writing_) std::fwrite(block_, 1, used_, file);
    writing_ = false;
    used_ = filled_ = 0;
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        // The flag may stem from an earlier write whose errno is gone.
        if (errno == 0) errno = EIO;
        return false;
    }
    std::rewind(file);
    return true;
}

bool MarkFile::take_bytes(void* into, std::size_t n) {
    if (n > filled_ - used_) {
        // The unread tail moves to the front, so that a piece cut by the block's end comes out
        // whole.
        std::memmove(block_, block_ + used_, filled_ - used_);
        filled_ -= used_;
        used_ = 0;
        filled_ += std::fread(block_ + filled_, 1, sizeof block_ - filled_, file_.stream());
        if (n > filled_) return false;
    }
    std::memcpy(into, block_ + used_, n);
    used_ += n;
    return true;
}

bool MarkFile::next(ReadMark& read) {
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
    // Text line, program line and sizes come from the line's mark.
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

}  // namespace quillet::renum
