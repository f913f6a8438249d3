#include "reference/image_references.h"

#include <map>
#include <set>
#include <string>

#include "tools/keywords.h"
#include "tools/probe_search.h"

namespace quillet::oracle {

namespace {

// One thing in a body: a keyword's code, one character, a string constant
// with its quotes, or a remark to the end.
struct Piece {
    enum Kind { code, character, string, remark } kind;
    TokenCode keyword = 0;
    char c = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<Piece> pieces_of(std::span<const std::uint8_t> body) {
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < body.size();) {
        if (body[k] == '"') {
            std::size_t end = k + 1;
            while (end < body.size() && body[end] != '"') ++end;
            end = std::min(end + 1, body.size());
            pieces.push_back({Piece::string, 0, 0, k, end});
            k = end;
        } else if (k + 1 < body.size() && keyword_of(body[k], body[k + 1]) != nullptr) {
            TokenCode code = static_cast<TokenCode>(body[k] << 8 | body[k + 1]);
            if (code == rem_code) {
                pieces.push_back({Piece::remark, code, 0, k, body.size()});
                break;
            }
            pieces.push_back({Piece::code, code, 0, k, k + 2});
            k += 2;
        } else {
            pieces.push_back({Piece::character, 0, static_cast<char>(body[k]), k, k + 1});
            ++k;
        }
    }
    return pieces;
}

TokenCode code(std::string_view name) {
    return tokensuche(name);
}

bool is(const Piece& p, char c) {
    return p.kind == Piece::character && p.c == c;
}

bool is_digit(const Piece& p) {
    return p.kind == Piece::character && p.c >= '0' && p.c <= '9';
}

// The record keeps a tab where it drops a blank; around and inside a
// target it is read as a blank.
bool is_tab(const Piece& p) {
    return is(p, '\t');
}

bool is_comparison(const Piece& p) {
    return is(p, '=') || is(p, '<') || is(p, '>');
}

class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : pieces_(pieces_of(body)) {}

    std::vector<BodyReference> references() {
        for (std::size_t k = 0; k < pieces_.size();) k = after(k);
        return found_;
    }

  private:
    // The pieces after the one at k, as far as it leads to lines; the place
    // to go on from. A keyword that leads to lines sets the floor there.
    std::size_t after(std::size_t k) {
        const Piece& p = pieces_[k];
        if (p.kind != Piece::code) return k + 1;
        TokenCode c = p.keyword;
        if (c == code("GOTO") || c == code("GOSUB") || c == code("LLIST"))
            return floor_ = targets(k + 1, true);
        if (c == code("RESTORE") || c == code("RUN") || c == code("LIST"))
            return floor_ = targets(k + 1, false);
        if (c == code("THEN")) {
            std::size_t first = past_tabs(k + 1);
            return floor_ = first < pieces_.size() && is_digit(pieces_[first])
                                ? targets(first, false)
                                : k + 1;
        }
        if (c == code("ERL")) return floor_ = erl(k);
        if (c == code("DATA")) {
            for (++k;
                 k < pieces_.size() && !is(pieces_[k], ':') && pieces_[k].kind != Piece::remark;)
                ++k;
            return floor_ = k;
        }
        return k + 1;
    }

    std::size_t past_tabs(std::size_t k) const {
        while (k < pieces_.size() && is_tab(pieces_[k])) ++k;
        return k;
    }

    // One target from k, tabs before it passed over; where it stopped. It
    // is a reference when it holds digits and nothing else but tabs.
    std::size_t target(std::size_t k, bool ends_at_keyword) {
        k = past_tabs(k);
        std::size_t first = k;
        std::size_t digits_begin = 0, digits_end = 0;  // none while digits_end is 0
        int depth = 0;
        bool plain = true;
        for (; k < pieces_.size(); ++k) {
            const Piece& p = pieces_[k];
            if (p.kind == Piece::remark || is(p, ':')) break;
            if (depth == 0 && (is(p, ',') || (ends_at_keyword && is(p, ')')))) break;
            if (ends_at_keyword && p.kind == Piece::code && k > first) break;
            if (is(p, '(')) ++depth;
            if (is(p, ')') && depth > 0) --depth;
            if (is_digit(p)) {
                if (digits_end == 0) digits_begin = k;
                digits_end = k + 1;
            } else if (!is_tab(p)) {
                plain = false;
            }
        }
        if (plain && digits_end != 0) found_.push_back(reference(digits_begin, digits_end));
        return k;
    }

    std::size_t targets(std::size_t k, bool list) {
        for (;;) {
            k = target(k, false);
            if (!list || k == pieces_.size() || !is(pieces_[k], ',')) return k;
            ++k;
        }
    }

    // A comparison: one of = < >, or two different ones with tabs between
    // allowed. Where the one at k ends, or k.
    std::size_t comparison_end(std::size_t k) const {
        if (k == pieces_.size() || !is_comparison(pieces_[k])) return k;
        std::size_t second = past_tabs(k + 1);
        bool pair = second < pieces_.size() && is_comparison(pieces_[second]) &&
                    pieces_[second].c != pieces_[k].c;
        return pair ? second + 1 : k + 1;
    }

    // ERL at k compared with a number on either side.
    std::size_t erl(std::size_t k) {
        number_before(k);
        std::size_t op = past_tabs(k + 1);
        std::size_t op_end = comparison_end(op);
        return op_end == op ? k + 1 : target(op_end, true);
    }

    // k moved back over tabs, never below the floor: no piece is read for
    // two targets.
    std::size_t tabs_back(std::size_t k) const {
        while (k > floor_ && is_tab(pieces_[k - 1])) --k;
        return k;
    }

    bool comparison_before(std::size_t k) const {
        return k > floor_ && is_comparison(pieces_[k - 1]);
    }

    // The number compared with ERL at k from the left: digits and tabs
    // back to the start of the body or the floor, a keyword's code, a
    // colon, a comma, an opening parenthesis or another comparison.
    void number_before(std::size_t k) {
        std::size_t op = tabs_back(k);
        if (!comparison_before(op)) return;
        std::size_t first = tabs_back(--op);
        if (comparison_before(first) && pieces_[first - 1].c != pieces_[op].c) op = first - 1;
        std::size_t end = tabs_back(op);
        std::size_t begin = end;
        while (begin > floor_ && (is_digit(pieces_[begin - 1]) || is_tab(pieces_[begin - 1])))
            --begin;
        std::size_t opened = begin;
        begin = past_tabs(begin);
        // Nothing but tabs before the comparison is no number.
        if (begin >= end || !opens_operand(opened)) return;
        found_.push_back(reference(begin, end));
    }

    bool opens_operand(std::size_t k) const {
        if (k == floor_) return true;
        const Piece& p = pieces_[k - 1];
        return p.kind == Piece::code || is(p, ':') || is(p, ',') || is(p, '(') || is_comparison(p);
    }

    BodyReference reference(std::size_t first, std::size_t stop) {
        std::string digits;
        for (std::size_t k = first; k < stop; ++k) {
            if (is_digit(pieces_[k])) digits += pieces_[k].c;
        }
        std::size_t nonzero = digits.find_first_not_of('0');
        std::string significant = nonzero == std::string::npos ? "" : digits.substr(nonzero);
        unsigned number = significant.size() > 5 ? 0
                          : significant.empty()  ? 0
                                                 : std::stoul(significant);
        if (number > 65279) number = 0;
        return {pieces_[first].begin, pieces_[stop - 1].end, number};
    }

    std::vector<Piece> pieces_;
    std::vector<BodyReference> found_;
    std::size_t floor_ = 0;  // where the last keyword that leads to lines was read to
};

unsigned line_of(const Record& r) {
    return r[0] * 256u + r[1];
}

}  // namespace

std::vector<BodyReference> references_in_body(std::span<const std::uint8_t> body) {
    return BodyReader(body).references();
}

std::vector<Record> records_of(std::span<const std::uint8_t> image) {
    std::vector<Record> records;
    for (std::size_t k = 0; k + 3 <= image.size() && image[k] != 0xFF;) {
        std::size_t size = 3 + image[k + 2];
        records.emplace_back(
            image.begin() + static_cast<std::ptrdiff_t>(k),
            image.begin() + static_cast<std::ptrdiff_t>(std::min(k + size, image.size())));
        k += size;
    }
    return records;
}

std::vector<Record> mapped_records(const std::vector<Record>& records, Renumbering how) {
    std::map<unsigned, unsigned> new_number;
    unsigned next = how.start;
    for (const Record& r : records) {
        unsigned line = line_of(r);
        if (line < how.from || (how.to != 0 && line > how.to)) {
            new_number[line] = line;
        } else {
            new_number[line] = next;
            next += how.step;
        }
    }
    std::vector<Record> mapped;
    for (const Record& r : records) {
        std::span<const std::uint8_t> body(r.data() + 3, r.size() - 4);
        std::vector<std::uint8_t> out;
        std::size_t copied = 0;
        for (const BodyReference& ref : references_in_body(body)) {
            auto target = new_number.find(ref.number);
            if (ref.number == 0 || target == new_number.end()) continue;
            out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(copied),
                       body.begin() + static_cast<std::ptrdiff_t>(ref.begin));
            for (char c : std::to_string(target->second))
                out.push_back(static_cast<std::uint8_t>(c));
            copied = ref.end;
        }
        out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(copied), body.end());
        unsigned number = new_number[line_of(r)];
        Record m = {static_cast<std::uint8_t>(number >> 8),
                    static_cast<std::uint8_t>(number & 0xFF),
                    static_cast<std::uint8_t>(out.size() + 1)};
        m.insert(m.end(), out.begin(), out.end());
        m.push_back(0x0D);
        mapped.push_back(m);
    }
    return mapped;
}

bool missing_line_gets_found(const std::vector<Record>& records, Renumbering how) {
    std::set<unsigned> lines, new_lines;
    for (const Record& r : records) lines.insert(line_of(r));
    for (const Record& r : mapped_records(records, how)) new_lines.insert(line_of(r));
    for (const Record& r : records) {
        for (const BodyReference& ref : references_in_body({r.data() + 3, r.size() - 4})) {
            if (!lines.contains(ref.number) && new_lines.contains(ref.number)) return true;
        }
    }
    return false;
}

}  // namespace quillet::oracle
