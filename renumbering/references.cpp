#include "renumbering/references.h"

#include <algorithm>
#include <array>

#include "tools/keyword_index.h"
#include "tools/keywords.h"

namespace quillet::renumbering {

namespace {

constexpr TokenCode goto_code = keyword_code("GOTO");
constexpr TokenCode gosub_code = keyword_code("GOSUB");
constexpr TokenCode llist_code = keyword_code("LLIST");
constexpr TokenCode restore_code = keyword_code("RESTORE");
constexpr TokenCode run_code = keyword_code("RUN");
constexpr TokenCode list_code = keyword_code("LIST");
constexpr TokenCode then_code = keyword_code("THEN");
constexpr TokenCode erl_code = keyword_code("ERL");
constexpr TokenCode data_code = keyword_code("DATA");
constexpr bool all_in_table() {
    for (TokenCode code : {goto_code, gosub_code, llist_code, restore_code, run_code, list_code,
                           then_code, erl_code, data_code}) {
        if (code == 0) return false;
    }
    return true;
}
static_assert(all_in_table(), "every keyword that leads to a line is in the table");

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Wherever a target is looked for, a tab is a blank as well. quillet keeps
// a tab in the record, though, where it drops a blank.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// What a keyword has after it, as far as line numbers go.
enum class Follows { nothing, one_target, target_list, number_after_then, comparison, data };

// By code, looked up once for every keyword of the program.
constexpr std::array<Follows, keyword_index::code_slots> follows_of = [] {
    std::array<Follows, keyword_index::code_slots> table{};
    for (TokenCode code : {goto_code, gosub_code, llist_code})
        table[keyword_index::code_slot(code)] = Follows::target_list;
    for (TokenCode code : {restore_code, run_code, list_code})
        table[keyword_index::code_slot(code)] = Follows::one_target;
    table[keyword_index::code_slot(then_code)] = Follows::number_after_then;
    table[keyword_index::code_slot(erl_code)] = Follows::comparison;
    table[keyword_index::code_slot(data_code)] = Follows::data;
    return table;
}();

Follows what_follows(TokenCode code) {
    return follows_of[keyword_index::code_slot(code)];
}

// The text of one line with its items, walked from the left. The items are
// in the order of the text and never overlap, so a walk that only goes
// forward finds each one with a single index.
class LineWalk {
  public:
    LineWalk(const LineState& st, std::span<const StatementItem> items)
        : text_(st.line_buffer.data()), end_(st.text_end), items_(items) {}

    std::size_t end() const { return end_; }
    char at(std::size_t place) const { return text_[place]; }

    /// The item that begins at `place`, or null; `place` never goes back.
    const StatementItem* item_at(std::size_t place) {
        while (next_ < items_.size() && items_[next_].begin < place) ++next_;
        return next_ < items_.size() && items_[next_].begin == place ? &items_[next_] : nullptr;
    }

    /// The place of the first character from `place` on that is no blank
    /// or tab.
    std::size_t skip_blanks(std::size_t place) const {
        while (place < end_ && is_blank(text_[place])) ++place;
        return place;
    }

    /// The place of the first character from `place` on that is not a
    /// blank: the blanks that quillet drops, where it keeps a tab.
    std::size_t past_dropped_blanks(std::size_t place) const {
        while (place < end_ && text_[place] == ' ') ++place;
        return place;
    }

    /// Where the first item from `place` on begins, or the line end.
    std::size_t next_item_begin(std::size_t place) {
        item_at(place);
        return next_ < items_.size() ? items_[next_].begin : end_;
    }

    /// Looks for items only after the one numbered `k` from now on.
    void go_past(std::size_t k) { next_ = std::max(next_, k + 1); }

    /// Items from `place` on, for the walk over the keywords to go on with.
    std::size_t first_item_from(std::size_t place) {
        item_at(place);
        return next_;
    }

  private:
    const char* text_;
    std::size_t end_;
    std::span<const StatementItem> items_;
    std::size_t next_ = 0;
};

// What one target holds, read from its first place up to what ends it.
struct TargetText {
    std::size_t begin = 0;  // its first and one past its last character that is no blank or tab
    std::size_t end = 0;
    std::size_t stop = 0;  // the comma, colon, remark or line end that ended it
    std::size_t items = 0;
    const StatementItem* first_item = nullptr;
    bool only_digits = true;  // nothing but digits, and no item
    bool empty() const { return begin == end; }
};

struct TargetEnds {
    // A keyword after the first character ends it too, and so does a closing
    // parenthesis of the level it began on.
    bool at_keyword = false;
};

void take_in(TargetText& t, std::size_t from, std::size_t to) {
    if (t.empty()) t.begin = from;
    t.end = to;
}

// A target runs to a comma outside parentheses, a colon, a remark or the
// line end; strings and keywords inside it are taken whole.
TargetText read_target(LineWalk& walk, std::size_t from, TargetEnds ends) {
    TargetText t;
    t.begin = t.end = from;
    int depth = 0;
    std::size_t place = from;
    std::size_t item_begins = walk.next_item_begin(place);
    while (place < walk.end()) {
        if (place == item_begins) {
            const StatementItem* item = walk.item_at(place);
            if (item->kind == ItemKind::remark) break;
            if (item->kind == ItemKind::keyword && ends.at_keyword && !t.empty()) break;
            if (t.items++ == 0) t.first_item = item;
            t.only_digits = false;
            take_in(t, place, item->end);
            place = item->end;
            item_begins = walk.next_item_begin(place);
            continue;
        }
        char c = walk.at(place);
        if (c == ':' || (c == ',' && depth == 0)) break;
        if (c == ')' && depth == 0 && ends.at_keyword) break;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (!is_blank(c)) {
            take_in(t, place, place + 1);
            if (!is_digit(c)) t.only_digits = false;
        }
        ++place;
    }
    t.stop = place;
    return t;
}

// The line number that the digits of a reference make; 0 when it is above
// every line number, whatever its size. *bytes: what the record holds of
// it, its digits and the tabs between them.
unsigned number_of(LineWalk& walk, const TargetText& t, std::size_t* bytes) {
    unsigned long value = 0;
    std::size_t significant = 0;
    *bytes = 0;
    for (std::size_t k = t.begin; k < t.end; ++k) {
        char c = walk.at(k);
        if (c != ' ') ++*bytes;
        if (!is_digit(c)) continue;
        if (significant == 0 && c == '0') continue;
        if (++significant <= 5) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return significant > 5 || value > max_line_number ? 0 : static_cast<unsigned>(value);
}

// The target in `t` as it is judged on its own; nothing for an empty one.
void add_target(LineWalk& walk, const TargetText& t, const StatementItem& keyword,
                std::vector<Target>& targets) {
    if (t.empty()) return;
    Target target;
    target.keyword = keyword.code;
    target.quote = keyword.begin;
    target.quote_end = t.end;
    target.begin = t.begin;
    target.end = t.end;
    if (t.only_digits) {
        target.kind = TargetKind::reference;
        target.number = number_of(walk, t, &target.digits);
    } else if (t.items == 1 && t.first_item->kind == ItemKind::string &&
               t.first_item->begin == t.begin && t.first_item->end == t.end) {
        target.kind = TargetKind::label;
    } else {
        target.kind = TargetKind::computed;
    }
    targets.push_back(target);
}

// The targets after GOTO, GOSUB, RESTORE, RUN, LIST or LLIST; where they end.
std::size_t read_targets(LineWalk& walk, const StatementItem& keyword, bool list,
                         std::vector<Target>& targets) {
    std::size_t place = keyword.end;
    for (;;) {
        TargetText t = read_target(walk, place, {});
        add_target(walk, t, keyword, targets);
        if (!list || t.stop == walk.end() || walk.at(t.stop) != ',') return t.stop;
        place = t.stop + 1;
    }
}

// THEN leads to a line only when a digit follows it.
std::size_t read_then(LineWalk& walk, const StatementItem& keyword, std::vector<Target>& targets) {
    std::size_t place = walk.skip_blanks(keyword.end);
    if (place == walk.end() || !is_digit(walk.at(place)) || walk.item_at(place) != nullptr)
        return keyword.end;
    TargetText t = read_target(walk, place, {});
    add_target(walk, t, keyword, targets);
    return t.stop;
}

bool is_comparison(char c) {
    return c == '=' || c == '<' || c == '>';
}

// A comparison is one of = < >, or two different ones, blanks between them
// allowed: <> >< <= =< >= =>. Where the one at `place` ends, or `place`.
std::size_t comparison_end(LineWalk& walk, std::size_t place) {
    if (place == walk.end() || !is_comparison(walk.at(place))) return place;
    std::size_t second = walk.skip_blanks(place + 1);
    bool pair =
        second < walk.end() && is_comparison(walk.at(second)) && walk.at(second) != walk.at(place);
    return pair ? second + 1 : place + 1;
}

// ERL compared with a number after it: a reference when the number ends the
// statement or is followed by a comma, a closing parenthesis or a keyword.
std::size_t read_erl(LineWalk& walk, const StatementItem& keyword, std::vector<Target>& targets) {
    std::size_t place = walk.skip_blanks(keyword.end);
    if (walk.item_at(place) != nullptr) return keyword.end;
    std::size_t op_end = comparison_end(walk, place);
    if (op_end == place) return keyword.end;
    TargetText t = read_target(walk, walk.skip_blanks(op_end), {.at_keyword = true});
    add_target(walk, t, keyword, targets);
    return t.stop;
}

// The text before ERL, read from right to left down to `floor`: where the
// statement begins or the last target read ended, so that no text is
// taken for two targets.
class LookBack {
  public:
    LookBack(const LineWalk& walk, std::span<const StatementItem> before, std::size_t floor)
        : walk_(walk), before_(before), floor_(floor) {}

    std::size_t floor() const { return floor_; }
    char at(std::size_t place) const { return walk_.at(place); }

    /// The item that holds the character before `place`, or null.
    const StatementItem* item_before(std::size_t place) {
        while (!before_.empty() && before_.back().begin >= place)
            before_ = before_.first(before_.size() - 1);
        return !before_.empty() && before_.back().end >= place ? &before_.back() : nullptr;
    }

    /// The character before `place`; 0 at the floor or where an item ends.
    char char_before(std::size_t place) {
        return place > floor_ && item_before(place) == nullptr ? walk_.at(place - 1) : '\0';
    }

    /// `place` moved back over blanks and tabs.
    std::size_t blanks_before(std::size_t place) {
        while (is_blank(char_before(place))) --place;
        return place;
    }

  private:
    const LineWalk& walk_;
    std::span<const StatementItem> before_;
    std::size_t floor_;
};

// The comparison that ends at `place`, as comparison_end reads one; where
// it begins, or `place` when there is none.
std::size_t comparison_begin(LookBack& back, std::size_t place) {
    char last = back.char_before(place);
    if (!is_comparison(last)) return place;
    std::size_t first = back.blanks_before(place - 1);
    char c = back.char_before(first);
    return is_comparison(c) && c != last ? first - 1 : place - 1;
}

// What may come before a number compared with ERL from the left: the start
// of the statement or a keyword (also at the floor, where a keyword that
// led nowhere ends), a colon, a comma, an opening parenthesis, or another
// comparison (F=100=ERL sets F).
bool opens_operand(LookBack& back, std::size_t place) {
    if (place == back.floor()) return true;
    if (const StatementItem* item = back.item_before(place)) return item->kind == ItemKind::keyword;
    char c = back.at(place - 1);
    return c == ':' || c == ',' || c == '(' || is_comparison(c);
}

// The digits, blanks and tabs that end at `end`, from their first digit to
// their last (none: empty); *place is where they begin.
TargetText digits_before(LookBack& back, std::size_t end, std::size_t* place) {
    TargetText t;
    t.begin = t.end = end;
    *place = end;
    for (char c; is_digit(c = back.char_before(*place)) || is_blank(c); --*place) {
        if (is_digit(c)) t.begin = *place - 1;
    }
    return t;
}

// ERL compared with a number before it (IF 100=ERL): a reference when
// nothing but digits, blanks and tabs stands between the comparison and
// what opens the operand. Anything else (X+100, A(100), a variable given
// ERL's value) is no target: on the left of = it may be assigned to.
void read_erl_left(LineWalk& walk, LookBack& back, const StatementItem& erl,
                   std::vector<Target>& targets) {
    std::size_t op_end = back.blanks_before(erl.begin);
    std::size_t op = comparison_begin(back, op_end);
    if (op == op_end) return;
    std::size_t opened = 0;
    TargetText t = digits_before(back, back.blanks_before(op), &opened);
    if (t.empty() || !opens_operand(back, opened)) return;
    add_target(walk, t, erl, targets);
    targets.back().quote = t.begin;
    targets.back().quote_end = erl.end;
}

// A DATA statement runs to a colon outside its strings, or to the line end.
std::size_t end_of_data(LineWalk& walk, const StatementItem& keyword) {
    std::size_t place = keyword.end;
    while (place < walk.end()) {
        if (const StatementItem* item = walk.item_at(place)) {
            if (item->kind == ItemKind::remark) break;
            place = item->end;
            continue;
        }
        if (walk.at(place) == ':') break;
        ++place;
    }
    return place;
}

std::size_t read_after(LineWalk& walk, const StatementItem& keyword, std::vector<Target>& targets) {
    switch (what_follows(keyword.code)) {
        case Follows::target_list:
            return read_targets(walk, keyword, true, targets);
        case Follows::one_target:
            return read_targets(walk, keyword, false, targets);
        case Follows::number_after_then:
            return read_then(walk, keyword, targets);
        case Follows::comparison:
            return read_erl(walk, keyword, targets);
        case Follows::data:
            return end_of_data(walk, keyword);
        case Follows::nothing:
            break;
    }
    return keyword.end;
}

}  // namespace

void find_targets(const LineState& st, std::size_t start, std::span<const StatementItem> items,
                  std::vector<Target>& targets) {
    targets.clear();
    LineWalk walk(st, items);
    std::size_t k = walk.first_item_from(start);
    std::size_t floor = start;  // where the last target read ended
    while (k < items.size()) {
        const StatementItem& item = items[k];
        // Most keywords lead nowhere, and cost no more than this look.
        if (item.kind != ItemKind::keyword || what_follows(item.code) == Follows::nothing) {
            ++k;
            continue;
        }
        if (what_follows(item.code) == Follows::comparison) {
            LookBack back(walk, items.first(k), floor);
            read_erl_left(walk, back, item, targets);
        }
        walk.go_past(k);
        floor = read_after(walk, item, targets);
        k = std::max(k + 1, walk.first_item_from(floor));
    }
}

bool leads_to_line(TokenCode code) {
    if (keyword_of(code) == nullptr) return false;
    Follows follows = what_follows(code);
    return follows == Follows::target_list || follows == Follows::one_target ||
           follows == Follows::number_after_then;
}

namespace {

// The text of the string at `place`, when one begins there.
std::string_view string_at(const LineState& st, LineWalk& walk, std::size_t place, bool* is) {
    const StatementItem* item = walk.item_at(place);
    *is = item != nullptr && item->kind == ItemKind::string;
    if (!*is) return {};
    return string_inside(written_text(st, *item));
}

}  // namespace

// A string begins the record, or follows its first colon, only after
// blanks.
std::string_view defined_label(const LineState& st, std::size_t start,
                               std::span<const StatementItem> items, bool* defines) {
    LineWalk walk(st, items);
    return string_at(st, walk, walk.past_dropped_blanks(start), defines);
}

std::string_view string_after_colon(const LineState& st, std::size_t start,
                                    std::span<const StatementItem> items, bool* has) {
    LineWalk walk(st, items);
    std::size_t colon = walk.past_dropped_blanks(start);
    *has = false;
    if (colon == walk.end() || walk.at(colon) != ':') return {};
    return string_at(st, walk, walk.past_dropped_blanks(colon + 1), has);
}

std::string_view label_name(const LineState& st, const Target& target) {
    return string_inside({st.line_buffer2.data() + target.begin, target.end - target.begin});
}

}  // namespace quillet::renumbering
