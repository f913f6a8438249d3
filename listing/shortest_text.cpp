// The shortest text for a record body, found as a shortest path.
//
// Every source text for a body is a path through the body from left to right
// in which each step writes some text and accounts for some body bytes:
//
//   - '=' or ':' as itself; a string constant as stored, its closing quote
//     left out when it ends the body (the converter adds it back);
//   - a byte of 0x80 or above as itself: it is part of the word, but no
//     keyword holds it, so the keyword search never runs across it;
//   - a run of ASCII word characters and keyword names written together: the
//     converter splits it longest keyword first, so a run is good only when
//     that split gives back exactly its units;
//   - a blank, which ends the word and accounts for nothing;
//   - REM and the remark, which ends the line; whether the remark comes back
//     as stored depends on where REM stands in its word.
//
// A step writes one character per body byte, except a blank (one more), a
// keyword name (its length for two bytes), REM (three for two) and a string
// left open (one fewer). With `raw_codes` a keyword may also be written as its
// two code bytes, which costs two. The search runs over the cells (body
// position, where the text stands in its word).
//
// A run's split only looks ahead a keyword's length from each unit, so for
// every unit start the first run end at which its keyword search would find
// something else is worked out once ("fails_at"); a run is good while none of
// its units has failed.
#include "listing/shortest_text.h"

#include <array>
#include <limits>
#include <vector>

#include "line_conversion/tokenizer.h"
#include "listing/text_rules.h"
#include "tools/keywords.h"

namespace quillet::listing {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

// Where the text stands when the next body byte is to be written.
enum Place { word_start, after_high_byte, after_run, place_count };

enum class Move { none, separator, high_byte, string, open_string, run, blank, remark, run_remark };

struct Cell {
    std::size_t length = never;  // of the text so far
    std::size_t raw = 0;         // keyword codes written as bytes so far
    Move move = Move::none;      // how this cell was reached
    std::size_t from = 0;        // the body position the move started at
    Place from_place = word_start;
    std::size_t rem_at = 0;  // run_remark: where REM stands

    bool better(std::size_t l, std::size_t r) const {
        return l < length || (l == length && r < raw);
    }
};

// A character, or a keyword written by its name, inside a run.
struct Unit {
    std::string_view text;
    std::size_t next;            // body position after it
    std::size_t keyword_length;  // 0 for a character
};

std::string_view as_text(const std::uint8_t* p, std::size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

bool has_lower(Bytes bytes) {
    for (std::uint8_t c : bytes) {
        if (is_lower(c)) return true;
    }
    return false;
}

class Search {
  public:
    Search(Bytes body, bool raw_codes)
        : body_(body),
          raw_codes_(raw_codes),
          cells_(body.size() + 1),
          units_(body.size() + 1),
          fails_at_(body.size(), never) {
        for (std::size_t p = 0; p < body.size(); ++p) units_[p] = find_unit(p);
        find_failures();
    }

    std::optional<std::string> run();

  private:
    const Keyword* code_at(std::size_t p) const {
        return p + 1 < body_.size() && is_high(body_[p]) ? keyword_of(body_[p], body_[p + 1])
                                                         : nullptr;
    }
    bool rem_at(std::size_t p) const {
        const Keyword* k = code_at(p);
        return k != nullptr && k->code == rem_code;
    }
    std::optional<Unit> find_unit(std::size_t p) const;
    const std::optional<Unit>& unit_at(std::size_t p) const { return units_[p]; }
    void find_failures();
    bool remark_copies_back(std::size_t rem, bool at_word_start) const;
    bool run_keeps_split_before_rem(std::size_t from, std::size_t rem) const;

    void reach(Cell& to, std::size_t length, std::size_t raw, Move move, std::size_t from,
               Place from_place, std::size_t rem = 0);
    void step_from(std::size_t pos, Place place);
    void runs_from(std::size_t pos, Place place);
    std::string run_text(std::size_t from, std::size_t to) const;
    std::string text_of(const Cell& cell, std::size_t to) const;

    Bytes body_;
    bool raw_codes_;
    std::vector<std::array<Cell, place_count>> cells_;
    Cell done_;
    std::vector<std::optional<Unit>> units_;  // the unit at each position, where one starts
    std::vector<std::size_t> fails_at_;
};

std::optional<Unit> Search::find_unit(std::size_t p) const {
    if (!is_high(body_[p])) {
        if (!is_ascii_word_char(body_[p])) return std::nullopt;
        return Unit{as_text(&body_[p], 1), p + 1, 0};
    }
    const Keyword* k = code_at(p);
    if (k == nullptr || k->code == rem_code) return std::nullopt;
    return Unit{k->name, p + 2, k->name.size()};
}

// For each unit start p: the first run end after p at which the keyword
// search at p finds a longer keyword than p's own unit (or any keyword, for a
// character). Once the text from p holds a keyword's length, it never changes.
void Search::find_failures() {
    for (std::size_t p = 0; p < body_.size(); ++p) {
        if (!unit_at(p)) continue;
        std::size_t own_length = unit_at(p)->keyword_length;
        std::string text;
        for (std::size_t q = p; unit_at(q); q = unit_at(q)->next) {
            text += unit_at(q)->text;
            if (keyword_at(text).length != own_length) {
                fails_at_[p] = unit_at(q)->next;
                break;
            }
            if (text.size() >= longest_keyword) break;
        }
    }
}

// The remark after REM at `rem` comes back as stored: the part of the word
// after REM is copied upper-cased, and so is the whole rest of the line when
// REM ends a word it did not begin; otherwise the line goes on as written.
bool Search::remark_copies_back(std::size_t rem, bool at_word_start) const {
    Bytes remark = body_.subspan(rem + 2);
    std::size_t in_word = 0;
    while (in_word < remark.size() && !is_stop(remark[in_word])) ++in_word;
    if (in_word > 0) return !has_lower(remark.first(in_word));
    return at_word_start || !has_lower(remark);
}

// REM written straight after the run from `from`: the run's last units now
// see "REM" and the rest of the word when they look for keywords.
bool Search::run_keeps_split_before_rem(std::size_t from, std::size_t rem) const {
    std::string seen;
    std::vector<std::pair<std::size_t, std::size_t>> units;  // offset, keyword length
    for (std::size_t q = from; q < rem; q = unit_at(q)->next) {
        units.emplace_back(seen.size(), unit_at(q)->keyword_length);
        seen += unit_at(q)->text;
    }
    std::size_t run_length = seen.size();
    seen += rem_name;
    for (std::size_t k = rem + 2; k < body_.size() && !is_stop(body_[k]); ++k)
        seen += static_cast<char>(body_[k]);
    for (auto [offset, keyword_length] : units) {
        if (offset + longest_keyword <= run_length) continue;
        if (keyword_at(std::string_view(seen).substr(offset)).length != keyword_length)
            return false;
    }
    return true;
}

void Search::reach(Cell& to, std::size_t length, std::size_t raw, Move move, std::size_t from,
                   Place from_place, std::size_t rem) {
    if (!to.better(length, raw)) return;
    to.length = length;
    to.raw = raw;
    to.move = move;
    to.from = from;
    to.from_place = from_place;
    to.rem_at = rem;
}

void Search::step_from(std::size_t pos, Place place) {
    const Cell& here = cells_[pos][place];
    std::size_t n = body_.size();
    if (pos == n) {
        reach(done_, here.length, here.raw, Move::none, pos, place);
        return;
    }
    std::uint8_t c = body_[pos];
    if (c == '=' || c == ':') {
        reach(cells_[pos + 1][word_start], here.length + 1, here.raw, Move::separator, pos, place);
    } else if (c == '"') {
        std::size_t close = pos + 1;
        while (close < n && body_[close] != '"') ++close;
        // A string that the body does not close comes from no source line.
        if (close == n) return;
        std::size_t size = close + 1 - pos;
        if (close + 1 == n) {
            reach(done_, here.length + size - 1, here.raw, Move::open_string, pos, place);
        } else {
            reach(cells_[close + 1][word_start], here.length + size, here.raw, Move::string, pos,
                  place);
        }
    } else if (is_high(c)) {
        bool breaks_code = code_at(pos) != nullptr;
        if (!breaks_code || raw_codes_)
            reach(cells_[pos + 1][after_high_byte], here.length + 1, here.raw + breaks_code,
                  Move::high_byte, pos, place);
    }
    if (place == after_run) return;
    if (rem_at(pos) && remark_copies_back(pos, place == word_start))
        reach(done_, here.length + rem_name.size() + (n - pos - 2), here.raw, Move::remark, pos,
              place);
    runs_from(pos, place);
}

// Every good run that starts at `pos`, and REM written straight after each.
void Search::runs_from(std::size_t pos, Place place) {
    const Cell& here = cells_[pos][place];
    std::size_t length = 0;
    std::size_t failing = never;
    for (std::size_t q = pos; q < body_.size();) {
        if (q > pos && rem_at(q) && remark_copies_back(q, false) &&
            run_keeps_split_before_rem(pos, q))
            reach(done_, here.length + length + rem_name.size() + (body_.size() - q - 2), here.raw,
                  Move::run_remark, pos, place, q);
        const std::optional<Unit>& u = unit_at(q);
        if (!u) break;
        failing = std::min(failing, fails_at_[q]);
        length += u->text.size();
        q = u->next;
        if (failing <= q) break;
        reach(cells_[q][after_run], here.length + length, here.raw, Move::run, pos, place);
    }
}

std::string Search::run_text(std::size_t from, std::size_t to) const {
    std::string text;
    for (; from < to; from = unit_at(from)->next) text += unit_at(from)->text;
    return text;
}

// The text the move into `cell` wrote; `to` is the body position it reached.
std::string Search::text_of(const Cell& cell, std::size_t to) const {
    std::size_t from = cell.from;
    auto remark = [&](std::size_t rem) {
        return std::string(rem_name) +
               std::string(as_text(body_.data() + rem + 2, body_.size() - rem - 2));
    };
    switch (cell.move) {
        case Move::separator:
        case Move::high_byte:
        case Move::string:
            return std::string(as_text(body_.data() + from, to - from));
        case Move::open_string:
            return std::string(as_text(body_.data() + from, to - from - 1));
        case Move::run:
            return run_text(from, to);
        case Move::blank:
            return " ";
        case Move::remark:
            return remark(from);
        case Move::run_remark:
            return run_text(from, cell.rem_at) + remark(cell.rem_at);
        case Move::none:
            return {};
    }
    return {};
}

std::optional<std::string> Search::run() {
    if (!fits_a_source_line(body_)) return std::nullopt;
    cells_[0][word_start].length = 0;
    for (std::size_t pos = 0; pos <= body_.size(); ++pos) {
        for (Place place : {after_run, after_high_byte}) {
            const Cell& here = cells_[pos][place];
            if (here.length == never) continue;
            reach(cells_[pos][word_start], here.length + 1, here.raw, Move::blank, pos, place);
            step_from(pos, place);
        }
        if (cells_[pos][word_start].length != never) step_from(pos, word_start);
    }
    if (done_.length == never) return std::nullopt;

    // Walk back from the end, collecting each move's text.
    std::vector<std::string> pieces;
    const Cell* start = &cells_[0][word_start];
    std::size_t to = body_.size();
    for (const Cell* cell = &done_; cell != start; cell = &cells_[cell->from][cell->from_place]) {
        pieces.push_back(text_of(*cell, to));
        to = cell->from;
    }
    std::string text;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) text += *piece;
    return text;
}

}  // namespace

std::optional<std::string> shortest_text(Bytes body, bool raw_codes) {
    return Search(body, raw_codes).run();
}

}  // namespace quillet::listing
