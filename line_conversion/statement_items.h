// Where the items of a statement stand in its line: each keyword the scan
// took, each string constant and the remark, by their places in the text
// that was converted. A program that works on the text itself, and must see
// it as the converter does, asks the converter's own scan for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "line_conversion/line_state.h"
#include "tools/keyword_table.h"

namespace quillet {

enum class ItemKind : std::uint8_t {
    keyword,  // stored as its code
    string,   // a string constant, from its opening quote to its closing one or the line end
    remark,   // REM and the rest of the line after it
};

struct StatementItem {
    ItemKind kind = ItemKind::keyword;
    TokenCode code = 0;      // keyword: its code; remark: REM's
    std::uint8_t begin = 0;  // index in the text of its first character
    std::uint8_t end = 0;    // one past its last
};
static_assert(max_line_chars <= 0xFF, "a place in a line fits a byte");

/// An item's text as the line wrote it.
inline std::string_view written_text(const LineState& st, const StatementItem& item) {
    return {st.line_buffer2.data() + item.begin, static_cast<std::size_t>(item.end - item.begin)};
}

/// True when a string constant, given from its opening quote on, ends in
/// its closing quote; one that the end of its line closes does not.
constexpr bool is_closed_string(std::string_view string) {
    return string.size() >= 2 && string.back() == '"';
}

/// What a string constant, given from its opening quote on, holds within
/// its quotes: the name of a label.
constexpr std::string_view string_inside(std::string_view string) {
    return string.substr(1, string.size() - 1 - is_closed_string(string));
}

/// The items of one line, in the order of the text. Each takes at least one
/// character of it, so a line cannot hold more than there is room for.
class StatementItems {
  public:
    void clear() { count_ = 0; }
    void add(ItemKind kind, TokenCode code, std::size_t begin, std::size_t end) {
        if (count_ == list_.size()) return;
        list_[count_++] = {kind, code, static_cast<std::uint8_t>(begin),
                           static_cast<std::uint8_t>(end)};
    }
    std::span<const StatementItem> items() const { return {list_.data(), count_}; }

  private:
    std::array<StatementItem, max_line_chars> list_{};
    std::size_t count_ = 0;
};

}  // namespace quillet
