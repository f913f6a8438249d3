/*
 * Converts one read, passing on whether its line continues, and marks statement items only when
 * given a list.
 */
#include "line_conversion/source_lines.h"

namespace quillet {

LineResult convert_read(LineState& line, const SourceLine& read, StatementItems* items) {
    LineRead how = read.goes_on ? LineRead::goes_on : LineRead::whole;
    if (items == nullptr) return convert_line(line, read.text, how);
    return convert_line_marked(line, read.text, how, *items);
}

}  // namespace quillet
