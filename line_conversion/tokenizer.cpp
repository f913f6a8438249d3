#include "line_conversion/tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quillet {

namespace {

char current(const LineState& st) {
    return st.line_buffer[st.cursor];
}
void consume(LineState& st) {
    ++st.cursor;
}

// What ends a run of the line: the line end or a double quote ends the
// scan outside strings, and the stop characters = : line feed " zero byte
// and blank end a word. One table, so that each test is a single look.
enum Ends : std::uint8_t { ends_word = 1, ends_scan = 2 };

constexpr std::array<std::uint8_t, 256> ends = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : {'=', ':', '\n', '"', '\0', ' '}) table[c] |= ends_word;
    for (unsigned char c : {'"', '\n', '\0'}) table[c] |= ends_scan;
    return table;
}();

constexpr bool ends_run(char c, Ends what) {
    return (ends[static_cast<unsigned char>(c)] & what) != 0;
}

void put_code(LineState& st, TokenCode code) {
    put_body_byte(st, static_cast<std::uint8_t>(code >> 8));
    put_body_byte(st, static_cast<std::uint8_t>(code & 0xFF));
}

void put_char(LineState& st, char c) {
    put_body_byte(st, static_cast<std::uint8_t>(c));
}

// Appends n bytes at once; what does not fit is dropped and record_full set,
// just as put_body_byte does one byte at a time.
void put_chars(LineState& st, const char* chars, std::size_t n) {
    std::size_t room = record_header_bytes + max_body_bytes - st.i_out_line;
    if (n > room) {
        n = room;
        st.record_full = true;
    }
    std::memcpy(st.out_line.data() + st.i_out_line, chars, n);
    st.i_out_line = static_cast<std::uint16_t>(st.i_out_line + n);
}

void put_current(LineState& st) {
    put_char(st, current(st));
    consume(st);
}

// Where the run of the line that starts at index `at` ends: at a character
// that ends it, or at the line end.
std::size_t run_end(const LineState& st, std::size_t at, Ends what) {
    const char* line = st.line_buffer.data();
    while (at < st.text_end && !ends_run(line[at], what)) ++at;
    return at;
}

// Copies the characters from the cursor up to index `end` into the body,
// taken from `from` (one of the two line buffers), and consumes them.
void copy_run(LineState& st, const std::array<char, line_buffer_size>& from, std::size_t end) {
    put_chars(st, from.data() + st.cursor, end - st.cursor);
    st.cursor = end;
}

// Copies the rest of the line from `from` into the body, as a remark.
void copy_rest_of_line(LineState& st, const std::array<char, line_buffer_size>& from) {
    copy_run(st, from, st.text_end);
}

// A string constant, from its opening double quote at the cursor up to its
// closing one or the line end, in the case of the source.
void copy_string(LineState& st) {
    st.string_auf = 1;
    const char* inside = st.line_buffer.data() + st.cursor + 1;
    const void* quote = std::memchr(inside, '"', st.text_end - st.cursor - 1);
    std::size_t end =
        quote == nullptr
            ? st.text_end
            : static_cast<std::size_t>(static_cast<const char*>(quote) - st.line_buffer.data());
    copy_run(st, st.line_buffer2, end);
    if (st.cursor < st.text_end && current(st) == '"') {
        st.string_auf = 0;
        put_current(st);
    }
}

// REM found in a word, `rest` the characters that follow it in the word, and
// the cursor after the word. The rest of the line is the remark: as the
// source wrote it when REM was the whole word (it began the word, and nothing
// follows it); in upper case when REM ended a longer word; otherwise the rest
// of the word in upper case and then the line as the source wrote it.
void put_remark(LineState& st, std::string_view rest, bool begins_word) {
    put_code(st, rem_code);
    if (rest.empty()) {
        copy_rest_of_line(st, begins_word ? st.line_buffer2 : st.line_buffer);
        return;
    }
    for (char c : rest) put_char(st, c);
    copy_rest_of_line(st, st.line_buffer2);
}

// The end of the body as the scan appends to it, held in locals so that
// nothing has to be read back from the line state after every byte. No byte
// is checked against the limit as it is put: out_line has room past it for
// every byte a statement can give, and whether the body went past the limit
// is settled once, when the scan hands it back.
class BodyEnd {
  public:
    explicit BodyEnd(LineState& st) : st_(st), at_(st.i_out_line) {}
    void put(std::uint8_t byte) { st_.out_line[at_++] = byte; }
    // A character that begins no keyword, blank or not, without a branch on
    // which it is: the place's look says how far the body grows by it, 1,
    // or 0 for a blank, whose byte is stored in the free byte all the same,
    // so that whatever comes next takes its place.
    void put_plain(char c, std::uint8_t grows) {
        st_.out_line[at_] = static_cast<std::uint8_t>(c);
        at_ += grows;
    }
    void put_code(TokenCode code) {
        put(static_cast<std::uint8_t>(code >> 8));
        put(static_cast<std::uint8_t>(code & 0xFF));
    }
    // Hands the body back to the line state, cut at the limit if it went past.
    // The bytes past its end that were put, and the one a blank may have
    // taken, are counted as used, to be cleared for the next record.
    void store() {
        st_.out_line_used = std::max(st_.out_line_used, at_ + 1);
        if (at_ > limit) {
            at_ = limit;
            st_.record_full = true;
        }
        st_.i_out_line = static_cast<std::uint16_t>(at_);
    }

  private:
    static constexpr std::size_t limit = record_header_bytes + max_body_bytes;
    LineState& st_;
    std::size_t at_;
};

// A keyword is two bytes for two characters or more, and any other character
// at most one byte, so a scan puts no more bytes than its text has; and it
// starts at the limit at the latest, after a string that filled the body.
static_assert(shortest_keyword >= 2, "a keyword is no longer in the body than in the line");
static_assert(max_record_bytes + line_body_slack >=
                  record_header_bytes + max_body_bytes + max_line_chars,
              "out_line has room for every byte a scan can put");
// A keyword may begin as late as the last place before the terminator.
static_assert(line_lookahead + 1 >= front_keyword_reads,
              "the keyword search reads no further than the line buffer reaches");

// What the scan looks up at each place of the line, for the character there
// and the one after it, the two bytes read as one 16-bit key. At a plain
// place, where nothing is to be done but to put its character, the look is
// how far the body grows by it: 1, or 0 for a blank, which is dropped.
// Elsewhere it is the group of keywords that the two begin, moved up past
// the plain looks, or scan_stop where the first ends the scan. So one look
// decides a plain place, blank or not, where anything shorter would cost
// several. The compiler builds the table.
constexpr std::uint8_t plain_blank = 0;
constexpr std::uint8_t plain_char = 1;
constexpr std::uint8_t first_group_look = plain_char;  // a group's look, less its number
constexpr std::uint8_t scan_stop = keyword_index::no_group;
static_assert(keyword_index::group_count - 1 + first_group_look < scan_stop,
              "every group's look lies between the plain looks and scan_stop");

constexpr bool is_plain(std::uint8_t look) {
    return look <= plain_char;
}

constexpr std::uint8_t group_of(std::uint8_t look) {
    return static_cast<std::uint8_t>(look - first_group_look);
}

constexpr std::uint16_t pair_key(unsigned char first, unsigned char second) {
    return std::endian::native == std::endian::little
               ? static_cast<std::uint16_t>(first | second << 8)
               : static_cast<std::uint16_t>(first << 8 | second);
}

// Only pairs of two letters begin a keyword, and only a blank first is a
// plain place that puts nothing.
constexpr std::array<std::uint8_t, 1 << 16> pair_looks = [] {
    std::array<std::uint8_t, 1 << 16> table{};
    for (unsigned first = 0; first < 256; ++first) {
        std::uint8_t look = ends_run(static_cast<char>(first), ends_scan) ? scan_stop
                            : first == ' '                                ? plain_blank
                                                                          : plain_char;
        for (unsigned second = 0; second < 256; ++second)
            table[pair_key(static_cast<unsigned char>(first), static_cast<unsigned char>(second))] =
                look;
    }
    for (char first = 'A'; first <= 'Z'; ++first) {
        for (char second = 'A'; second <= 'Z'; ++second) {
            std::uint8_t group = keyword_group(first, second);
            if (group != 0)
                table[pair_key(static_cast<unsigned char>(first),
                               static_cast<unsigned char>(second))] =
                    static_cast<std::uint8_t>(group + first_group_look);
        }
    }
    return table;
}();
static_assert(group_of(pair_looks[pair_key('P', 'R')]) == keyword_group('P', 'R') &&
                  pair_looks[pair_key('\0', 'P')] == scan_stop &&
                  pair_looks[pair_key('1', 'A')] == plain_char &&
                  pair_looks[pair_key(' ', 'P')] == plain_blank &&
                  pair_looks[pair_key('Q', 'Q')] == plain_char,
              "the pair table marks plain places, keyword starts and the ends of the scan");

std::uint8_t pair_look(const char* at) {
    std::uint16_t key;
    std::memcpy(&key, at, sizeof key);
    return pair_looks[key];
}

// One place of the scan: when nothing is to be done there but to put its
// character (or drop a blank), that is done, and true comes back. `look` is
// what the place looked up.
bool put_if_plain(BodyEnd& body, const char* place, std::uint8_t& look) {
    look = pair_look(place);
    if (!is_plain(look)) [[unlikely]]
        return false;
    body.put_plain(*place, look);
    return true;
}

// The places from `at` on at which nothing is to be done are passed, up to
// the first that needs more, whose look comes back, or to `end` (scan_stop
// then). Where four places are left the end of the line is asked once for
// all four, so that the common case costs hardly more than the looks.
std::uint8_t pass_plain_places(BodyEnd& body, const char* line, std::size_t& at, std::size_t end) {
    const char* place = line + at;
    const char* const line_end = line + end;
    std::uint8_t look = scan_stop;
    for (;;) {
        if (line_end - place >= 4) {
            if (!put_if_plain(body, place, look)) break;
            if (!put_if_plain(body, place + 1, look)) {
                place += 1;
                break;
            }
            if (!put_if_plain(body, place + 2, look)) {
                place += 2;
                break;
            }
            if (!put_if_plain(body, place + 3, look)) {
                place += 3;
                break;
            }
            place += 4;
        } else if (place == line_end) {
            look = scan_stop;
            break;
        } else {
            if (!put_if_plain(body, place, look)) break;
            ++place;
        }
    }
    at = static_cast<std::size_t>(place - line);
    return look;
}

// What the scan says about the places of the items it finds. The
// converter's own scan is told nothing, and the calls compile to nothing.
struct NoMarks {
    void keyword(std::size_t, std::size_t, TokenCode) {}
    void string(std::size_t, std::size_t) {}
    void remark(std::size_t, std::size_t) {}
};

// Writes them down, for tokenize_statement_marked.
class ItemMarks {
  public:
    explicit ItemMarks(StatementItems& items) : items_(items) {}
    void keyword(std::size_t begin, std::size_t end, TokenCode code) {
        items_.add(ItemKind::keyword, code, begin, end);
    }
    void string(std::size_t begin, std::size_t end) { items_.add(ItemKind::string, 0, begin, end); }
    void remark(std::size_t begin, std::size_t end) {
        items_.add(ItemKind::remark, rem_code, begin, end);
    }

  private:
    StatementItems& items_;
};

// The statement text in one scan from the left: a blank is dropped, a double
// quote begins a string, and at every other character the longest keyword
// that begins there is put, or else the character. No keyword begins at a
// stop character or reaches past one, so the words need not be found first;
// only REM has to know whether its word began with it, and where it ends.
// Every loop is bounded by the line end, whatever the tables hold.
//
// Most places need one look and no branch but the one on whether anything
// is to be done there: which kind of character stands at a place is as good
// as random, and a wrong guess costs more than the work it saves.
template <typename Marks>
bool scan_statement(LineState& st, Marks& marks) {
    const char* line = st.line_buffer.data();
    const std::size_t statement_start = st.cursor;
    const std::size_t end = st.text_end;
    for (;;) {
        BodyEnd body(st);
        std::size_t at = st.cursor;
        KeywordMatch hit;
        for (;;) {
            std::uint8_t look = pass_plain_places(body, line, at, end);
            if (look == scan_stop) break;
            hit = longest_in_group(group_of(look), line + at);
            if (hit.code == 0) {
                body.put(static_cast<std::uint8_t>(line[at]));
                ++at;
                continue;
            }
            if (hit.code == rem_code) break;
            body.put_code(hit.code);
            std::size_t after = std::min(at + hit.length, end);
            marks.keyword(at, after, hit.code);
            at = after;
        }
        body.store();
        st.cursor = at;
        if (hit.code == rem_code) {
            // A word begins after a stop character (the closing quote of a
            // string among them), or where the statement does.
            bool begins_word = at == statement_start || is_stop_char(line[at - 1]);
            marks.remark(at, end);
            std::size_t rest = std::min(at + hit.length, end);
            st.cursor = run_end(st, rest, ends_word);
            put_remark(st, {line + rest, st.cursor - rest}, begins_word);
            return !st.record_full;
        }
        if (at == end || line[at] != '"') return !st.record_full;
        copy_string(st);
        marks.string(at, st.cursor);
    }
}

}  // namespace

bool is_stop_char(char c) {
    return ends_run(c, ends_word);
}

KeywordMatch keyword_at(std::string_view rest_of_word) {
    return front_keyword(rest_of_word);
}

bool put_body_byte(LineState& st, std::uint8_t byte) {
    if (st.i_out_line >= record_header_bytes + max_body_bytes) {
        st.record_full = true;
        return false;
    }
    st.out_line[st.i_out_line++] = byte;
    return true;
}

bool tokenize_statement(LineState& st) {
    NoMarks none;
    return scan_statement(st, none);
}

bool tokenize_statement_marked(LineState& st, StatementItems& items) {
    items.clear();
    ItemMarks marks(items);
    return scan_statement(st, marks);
}

}  // namespace quillet
