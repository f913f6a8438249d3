// The line references of one program line, found among the items that the
// converter's own scan found in it: what follows GOTO, GOSUB, RESTORE, RUN,
// LIST and LLIST, a number after THEN, and a number compared with ERL on
// either side.
// Nothing inside a string, a remark or a DATA statement counts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "line_conversion/line_state.h"
#include "line_conversion/statement_items.h"

namespace quillet::renumbering {

enum class TargetKind : std::uint8_t {
    reference,  // a plain number: digits, blanks and tabs between them allowed
    computed,   // anything else but a string: no renumbering can follow it
    label,      // a string
};

/// One target, by places in the line's text.
struct Target {
    TargetKind kind = TargetKind::reference;
    TokenCode keyword = 0;      // GOTO ... LLIST or THEN before it, or ERL compared with it
    std::size_t quote = 0;      // it is quoted from here: its keyword, or its digits before ERL
    std::size_t quote_end = 0;  // to here: its end, or the end of ERL after it
    std::size_t begin = 0;      // the target without the blanks and tabs around it
    std::size_t end = 0;        // with the blanks between them, a label's string with its quotes
    unsigned number = 0;        // reference: the line it names; 0 when its value is above 65279
    std::size_t digits = 0;     // reference: what the record holds of it: digits, tabs between
};

/// Every target in the statement of a line just converted by
/// convert_line_marked, which found `items`; `start` is where the statement
/// begins, after the line number. In the order of the text.
void find_targets(const LineState& st, std::size_t start, std::span<const StatementItem> items,
                  std::vector<Target>& targets);

/// True for a keyword that a line's number may follow as its target:
/// GOTO, GOSUB, RESTORE, RUN, LIST, LLIST, and THEN.
bool leads_to_line(TokenCode code);

/// The label the line defines: the text of a string that begins its
/// statement, without the quotes; empty when the statement begins otherwise.
/// `defines` tells an empty label from none.
std::string_view defined_label(const LineState& st, std::size_t start,
                               std::span<const StatementItem> items, bool* defines);

/// The text of a string right after a colon that begins the statement
/// (`40: "UHR"`), without the quotes; such a string defines no label.
/// `has` tells an empty string from none.
std::string_view string_after_colon(const LineState& st, std::size_t start,
                                    std::span<const StatementItem> items, bool* has);

/// The text of a label target, without its quotes.
std::string_view label_name(const LineState& st, const Target& target);

}  // namespace quillet::renumbering
