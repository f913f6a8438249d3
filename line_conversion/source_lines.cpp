#include "line_conversion/source_lines.h"

#include "line_conversion/source_text.h"

namespace quillet {

// A read's only line feed is its last character, and its reader has said
// whether it holds a zero byte: the line need not be searched again.
LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items) {
    LineRead how = read.goes_on ? LineRead::goes_on : LineRead::whole;
    bool feed = !read.text.empty() && read.text.back() == line_feed;
    LineBounds bounds{read.text.size() - feed, read.holds_zero};
    if (items == nullptr) return convert_line(line, read.text, how, bounds);
    return convert_line_marked(line, read.text, how, bounds, *items);
}

}  // namespace quillet
