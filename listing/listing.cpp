#include "listing/listing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "line_conversion/line_framing.h"
#include "line_conversion/tokenizer.h"
#include "listing/listing_messages.h"
#include "listing/record_decoder.h"
#include "listing/shortest_text.h"
#include "listing/text_rules.h"

namespace quillet::listing {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Each keyword's name in eight bytes, the rest zero, in the table's order.
constexpr auto padded_names = [] {
    std::array<std::array<char, longest_keyword>, keyword_count> names{};
    for (std::size_t k = 0; k < keyword_count; ++k)
        keyword_table[k].name.copy(names[k].data(), longest_keyword);
    return names;
}();

unsigned number_of(Bytes record) {
    return record[0] * 256u + record[1];
}

Bytes body_of(Bytes record) {
    return record.subspan(record_header_bytes, record.size() - record_header_bytes - 1);
}

Bytes bytes_of(const Item& item, Bytes body) {
    return body.subspan(item.offset, item.size);
}

// The digits of a line number, most significant first; at most five.
std::size_t digits_of(unsigned number, char (&digits)[5]) {
    char reversed[5];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && n < 5);
    for (std::size_t k = 0; k < n; ++k) digits[k] = reversed[n - 1 - k];
    return n;
}

// A blank, the number right-aligned in four columns (a fifth digit widens
// them), and the blank before a body.
void put_aligned_number(LineText& t, unsigned number, bool body_follows) {
    char digits[5];
    std::size_t n = digits_of(number, digits);
    t.put(' ');
    for (std::size_t k = n; k < 4; ++k) t.put(' ');
    t.put(std::string_view(digits, n));
    if (body_follows) t.put(' ');
}

// The number alone, with a blank only where the body's digits would
// otherwise run on into it.
void put_bare_number(LineText& t, unsigned number, Bytes body) {
    char digits[5];
    t.put(std::string_view(digits, digits_of(number, digits)));
    if (!body.empty() && body[0] >= '0' && body[0] <= '9') t.put(' ');
}

// Every text of a body writes each item as the layout does and differs only
// in its blanks, and in a closing quote at the end, which the converter adds
// back. So this text, with neither, is the shortest of all when it gives
// the body. It notes where the layout sets a blank: after each keyword but
// REM and the last item.
void write_tight(TightLine& tight, unsigned number, Bytes body) {
    LineText& t = tight.text;
    t.clear();
    put_bare_number(t, number, body);
    tight.body_start = t.size();
    tight.blank_count = 0;
    bool closed_string_last = false;
    for (BodyReader reader(body); !reader.done();) {
        t.take_characters(reader);
        if (reader.done()) {
            closed_string_last = false;
            break;
        }
        Item item = reader.next();
        if (item.kind == ItemKind::keyword) {
            t.put_name(*item.keyword);
            if (item.keyword->code != rem_code && !reader.done())
                tight.blanks[tight.blank_count++] = static_cast<std::uint16_t>(t.size());
        } else {
            t.put(bytes_of(item, body));
        }
        closed_string_last = item.kind == ItemKind::string && !item.is_open_string(body);
    }
    tight.quote_left_out = closed_string_last;
    if (closed_string_last) t.cut_to(t.size() - 1);
}

std::size_t aligned_number_size(unsigned number, bool body_follows) {
    char digits[5];
    return 1 + std::max<std::size_t>(4, digits_of(number, digits)) + body_follows;
}

std::size_t layout_size(const TightLine& tight, unsigned number, bool body_follows) {
    return aligned_number_size(number, body_follows) + tight.text.size() - tight.body_start +
           tight.quote_left_out + tight.blank_count;
}

// The machine's layout, made from the tight line: a keyword is followed by a
// blank unless it ends the line, REM by its remark as stored, and nothing
// else by anything.
void write_layout(LineText& layout, const TightLine& tight, unsigned number, bool body_follows) {
    layout.clear();
    put_aligned_number(layout, number, body_follows);
    std::string_view text = tight.text.view();
    std::size_t from = tight.body_start;
    for (std::size_t k = 0; k < tight.blank_count; ++k) {
        layout.put(text.substr(from, tight.blanks[k] - from));
        layout.put(' ');
        from = tight.blanks[k];
    }
    layout.put(text.substr(from));
    if (tight.quote_left_out) layout.put('"');
}

// Writes the layout and follows the word that the converter will split, so
// that it can set a blank before a character or keyword that would make the
// split come out otherwise, and before a REM that must begin its word.
class SpacedWriter {
  public:
    explicit SpacedWriter(LineText& t) : t_(t) {}
    void write(unsigned number, Bytes body);

  private:
    struct Unit {
        std::size_t at;              // in the text
        std::size_t keyword_length;  // 0 for a character
    };

    void end_word() {
        word_start_ = t_.size();
        units_.clear();
    }
    void put_stop(char c) {
        t_.put(c);
        end_word();
    }
    bool finds(const Unit& unit) const;
    bool split_holds(std::string_view text, std::size_t keyword_length);
    void put_unit(std::string_view text, std::size_t keyword_length);
    void put_character(std::uint8_t c);
    void put_remark(Bytes remark);

    LineText& t_;
    std::size_t word_start_ = 0;
    std::vector<Unit> units_;  // those of the current word
};

// The converter, at the unit's place, takes what the unit stands for: the
// same keyword, or none for a character.
bool SpacedWriter::finds(const Unit& unit) const {
    char front[longest_keyword];
    std::size_t n = std::min(longest_keyword, t_.size() - unit.at);
    for (std::size_t k = 0; k < n; ++k) front[k] = ascii_upper(t_.view()[unit.at + k]);
    return keyword_at(std::string_view(front, n)).length == unit.keyword_length;
}

// With `text` appended to the word, it and every unit whose keyword search
// can reach it still find what they stand for.
bool SpacedWriter::split_holds(std::string_view text, std::size_t keyword_length) {
    std::size_t at = t_.size();
    t_.put(text);
    bool holds = finds({at, keyword_length});
    for (auto u = units_.rbegin(); holds && u != units_.rend() && u->at + longest_keyword > at; ++u)
        holds = finds(*u);
    t_.cut_to(at);
    return holds;
}

void SpacedWriter::put_unit(std::string_view text, std::size_t keyword_length) {
    if (!split_holds(text, keyword_length)) put_stop(' ');
    units_.push_back({t_.size(), keyword_length});
    t_.put(text);
}

void SpacedWriter::put_character(std::uint8_t c) {
    char stored = static_cast<char>(c);
    if (is_stop(c)) {
        put_stop(stored);
    } else {
        put_unit(std::string_view(&stored, 1), 0);
    }
}

// Where REM does not begin its word, the remark comes back upper-cased when
// nothing of the word follows REM; and the letters before REM must keep
// their split with REM and the rest of its word after them.
void SpacedWriter::put_remark(Bytes remark) {
    std::size_t in_word = 0;
    while (in_word < remark.size() && !is_stop(remark[in_word])) ++in_word;
    if (t_.size() > word_start_) {
        bool must_begin_word =
            in_word == 0 &&
            std::any_of(remark.begin(), remark.end(), [](std::uint8_t c) { return is_lower(c); });
        char seen[rem_name.size() + longest_keyword];
        rem_name.copy(seen, rem_name.size());
        std::size_t tail = std::min(in_word, longest_keyword);
        std::copy_n(remark.begin(), tail, seen + rem_name.size());
        if (must_begin_word || !split_holds({seen, rem_name.size() + tail}, rem_name.size()))
            put_stop(' ');
    }
    t_.put(rem_name);
    t_.put(remark);
}

void SpacedWriter::write(unsigned number, Bytes body) {
    t_.clear();
    put_aligned_number(t_, number, !body.empty());
    end_word();
    for (BodyReader reader(body); !reader.done();) {
        Item item = reader.next();
        Bytes bytes = bytes_of(item, body);
        switch (item.kind) {
            case ItemKind::keyword:
                if (item.keyword->code == rem_code) {
                    put_remark(reader.done() ? body.last(0) : bytes_of(reader.next(), body));
                    return;
                }
                put_unit(item.keyword->name, item.keyword->name.size());
                if (!reader.done()) put_stop(' ');
                break;
            case ItemKind::string:
                t_.put(bytes);
                end_word();
                break;
            case ItemKind::unknown_code:
            case ItemKind::character:
                for (std::uint8_t c : bytes) put_character(c);
                break;
            case ItemKind::remark:  // read with its REM
                break;
        }
    }
}

// No line for the body is shorter: every body byte comes from at least one
// character of the line, except a closing quote that the converter adds.
bool some_line_could_fit(unsigned number, Bytes body) {
    char digits[5];
    bool digit_first = !body.empty() && body[0] >= '0' && body[0] <= '9';
    std::size_t free_quote = !body.empty() && body.back() == '"';
    return digits_of(number, digits) + digit_first + body.size() - free_quote <= max_line_chars;
}

// Why no line holds the byte, beside each byte no line holds.
constexpr std::array<const char*, bytes_no_line_holds.size()> why_no_line_holds = [] {
    std::array<const char*, bytes_no_line_holds.size()> reasons{};
    for (std::size_t k = 0; k < bytes_no_line_holds.size(); ++k) {
        switch (bytes_no_line_holds[k]) {
            case line_feed:
                reasons[k] = msg::line_feed_in_body;
                break;
            case carriage_return:
                reasons[k] = msg::carriage_return_in_body;
                break;
            case ctrl_z:
                reasons[k] = msg::ctrl_z_in_body;
                break;
            default:
                reasons[k] = msg::zero_byte_in_body;
        }
    }
    return reasons;
}();

const char* line_end_in(std::uint8_t c) {
    for (std::size_t k = 0; k < bytes_no_line_holds.size(); ++k) {
        if (c == static_cast<std::uint8_t>(bytes_no_line_holds[k])) return why_no_line_holds[k];
    }
    return nullptr;
}

// The first byte of `bytes` that no source line can give there: one that
// ends a source line, or a lower-case letter where the converter upper-cases
// all, for which `lower_case` is the reason (null where lower case stays).
const char* first_fault(Bytes bytes, const char* lower_case) {
    for (std::uint8_t c : bytes) {
        if (const char* reason = line_end_in(c)) return reason;
        if (lower_case != nullptr && is_lower(c)) return lower_case;
    }
    return nullptr;
}

const char* fault_in(const Item& item, Bytes body) {
    Bytes bytes = bytes_of(item, body);
    switch (item.kind) {
        case ItemKind::keyword:
            return nullptr;
        case ItemKind::string:
            if (const char* reason = first_fault(bytes, nullptr)) return reason;
            return item.is_open_string(body) ? msg::unclosed_string : nullptr;
        case ItemKind::remark: {
            // The remark up to its first stop character comes back
            // upper-cased however REM stands in its word.
            std::size_t in_word = 0;
            while (in_word < bytes.size() && !is_stop(bytes[in_word])) ++in_word;
            if (const char* reason = first_fault(bytes.first(in_word), msg::lower_case_after_rem))
                return reason;
            return first_fault(bytes.subspan(in_word), nullptr);
        }
        case ItemKind::unknown_code:
        case ItemKind::character:
            return first_fault(bytes, msg::lower_case);
    }
    return nullptr;
}

// Why no source line gives `body`: the first reason found in it, from the
// front; when none is, that no line of 255 characters does.
const char* no_line_gives(Bytes body) {
    for (BodyReader reader(body); !reader.done();) {
        if (const char* reason = fault_in(reader.next(), body)) return reason;
    }
    return msg::no_line_fits.data();
}

}  // namespace

void LineText::past_room() {
    std::fputs("the listing: a listed line outgrew its buffer\n", stderr);
    std::abort();
}

void LineText::put(std::string_view text) {
    make_room(text.size());
    std::memcpy(end(), text.data(), text.size());
    size_ += text.size();
}

void LineText::put(Bytes bytes) {
    put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void LineText::put_name(const Keyword& keyword) {
    make_room(keyword.name.size());
    std::memcpy(end(),
                padded_names[static_cast<std::size_t>(&keyword - keyword_table.data())].data(),
                longest_keyword);
    size_ += keyword.name.size();
}

// True when the converter turns `line` into exactly `record`. Reading a
// source file would end a line (or the input) at a line feed, carriage
// return, zero byte or Ctrl-Z before the converter saw it; the caller has
// made sure the line holds none.
bool Lister::gives(std::string_view line, Bytes record) {
    if (line.size() > max_line_chars) return false;
    check_.max_zeilennr = 0;
    LineResult result = convert_line(check_, line);
    return result.outcome == LineOutcome::record && result.record.size() == record.size() &&
           std::memcmp(result.record.data(), record.data(), record.size()) == 0;
}

// The shortest text: the tight line when it does, else the one the search
// finds, by name and then with codes as bytes, left in shortest_.
bool Lister::shortest_converts(unsigned number, Bytes body, Bytes record) {
    if (!some_line_could_fit(number, body)) return false;
    shortest_.clear();
    shortest_.put(tight_.text.view());
    if (gives(shortest_.view(), record)) return true;
    for (bool raw_codes : {false, true}) {
        std::optional<std::string> text = shortest_text(body, raw_codes);
        if (!text || text->size() > max_line_chars) continue;
        shortest_.cut_to(tight_.body_start);
        shortest_.put(*text);
        if (gives(shortest_.view(), record)) return true;
    }
    return false;
}

ListedLine Lister::list(Bytes record) {
    unsigned number = number_of(record);
    Bytes body = body_of(record);
    // Every line of a body holds the bytes of its characters, strings and
    // remark, so no line can be read back when one of them ends a line.
    bool fits = fits_a_source_line(body);
    write_tight(tight_, number, body);
    // Blanks only lengthen a layout that is too long already.
    bool layout_fits = layout_size(tight_, number, !body.empty()) <= max_line_chars;
    if (layout_fits) {
        write_layout(layout_, tight_, number, !body.empty());
        if (fits && gives(layout_.view(), record)) return {layout_.view(), LineForm::layout};
        SpacedWriter(spaced_).write(number, body);
        if (fits && spaced_.view() != layout_.view() && gives(spaced_.view(), record))
            return {spaced_.view(), LineForm::spaced};
    }
    if (fits && shortest_converts(number, body, record))
        return {shortest_.view(), LineForm::shortest};
    if (!layout_fits) SpacedWriter(spaced_).write(number, body);
    return {spaced_.view(), LineForm::as_stored, no_line_gives(body)};
}

}  // namespace quillet::listing
