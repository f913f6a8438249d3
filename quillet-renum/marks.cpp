#include "quillet-renum/marks.h"

#include <cerrno>
#include <cstdio>

namespace quillet::renum {

void MarkFile::put(const Mark& mark, std::string_view quote, std::string_view name) {
    Mark stored = mark;
    stored.quote_length = static_cast<std::uint8_t>(quote.size());
    stored.name_length = static_cast<std::uint8_t>(name.size());
    std::fwrite(&stored, sizeof stored, 1, file_.stream());
    std::fwrite(quote.data(), 1, stored.quote_length, file_.stream());
    std::fwrite(name.data(), 1, stored.name_length, file_.stream());
}

bool MarkFile::rewind() {
    std::FILE* file = file_.stream();
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    std::rewind(file);
    return true;
}

bool MarkFile::next(ReadMark& read) {
    std::FILE* file = file_.stream();
    if (std::fread(&read.mark, sizeof read.mark, 1, file) != 1) return false;
    read.quote.resize(read.mark.quote_length);
    read.name.resize(read.mark.name_length);
    return std::fread(read.quote.data(), 1, read.quote.size(), file) == read.quote.size() &&
           std::fread(read.name.data(), 1, read.name.size(), file) == read.name.size();
}

}  // namespace quillet::renum
