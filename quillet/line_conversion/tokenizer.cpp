#include "quillet/line_conversion/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "tools/keywords.h"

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

bool ends_run(char c, Ends what) {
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

// Where the run of the line that starts at index `at` ends.
std::size_t run_end(const LineState& st, std::size_t at, Ends what) {
    const char* line = st.line_buffer.data();
    while (!ends_run(line[at], what)) ++at;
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

// A string constant, from its opening double quote up to its closing one or
// the line end, in the case of the source.
void copy_string(LineState& st) {
    st.string_auf = 1;
    const char* inside = st.line_buffer.data() + st.cursor + 1;
    const void* quote = std::memchr(inside, '"', st.text_end - st.cursor - 1);
    std::size_t end =
        quote == nullptr
            ? st.text_end
            : static_cast<std::size_t>(static_cast<const char*>(quote) - st.line_buffer.data());
    copy_run(st, st.line_buffer2, end);
    if (current(st) == '"') {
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
    // which it is: a blank is stored in the free byte too, but the body does
    // not grow, so whatever comes next takes its place.
    void put_unless_blank(char c) {
        st_.out_line[at_] = static_cast<std::uint8_t>(c);
        at_ += c != ' ';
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
static_assert(max_record_bytes + line_body_slack >=
                  record_header_bytes + max_body_bytes + max_line_chars,
              "out_line has room for every byte a scan can put");
// A keyword may begin as late as the last place before the terminator.
static_assert(line_lookahead + 1 >= front_keyword_reads,
              "the keyword search reads no further than the line buffer reaches");

// What the scan looks up at each place of the line, for the character there
// and the one after it, the two bytes read as one 16-bit key: the group of
// keywords that the two begin, or scan_stop where the first ends the scan,
// or 0. A table of all pairs costs one look at most places, where anything
// shorter would cost several.
constexpr std::uint8_t scan_stop = 0xFF;
constexpr std::size_t pair_keys = 1 << 16;

std::uint16_t pair_key(const char* at) {
    std::uint16_t key;
    std::memcpy(&key, at, sizeof key);
    return key;
}

// Filled once at start from keyword_group, which never gives scan_stop; the
// pairs that are no keyword's start keep the 0 of static storage.
std::array<std::uint8_t, pair_keys> pair_looks;

[[maybe_unused]] const bool pair_looks_filled = [] {
    for (unsigned first = 0; first < 256; ++first) {
        if (!ends_run(static_cast<char>(first), ends_scan)) continue;
        for (unsigned second = 0; second < 256; ++second) {
            const char pair[] = {static_cast<char>(first), static_cast<char>(second)};
            pair_looks[pair_key(pair)] = scan_stop;
        }
    }
    for (char first = 'A'; first <= 'Z'; ++first) {
        for (char second = 'A'; second <= 'Z'; ++second) {
            const char pair[] = {first, second};
            pair_looks[pair_key(pair)] = keyword_group(first, second);
        }
    }
    return true;
}();

std::uint8_t pair_look(const char* at) {
    return pair_looks[pair_key(at)];
}

// The statement text in one scan from the left: a blank is dropped, a double
// quote begins a string, and at every other character the longest keyword
// that begins there is put, or else the character. No keyword begins at a
// stop character or reaches past one, so the words need not be found first;
// only REM has to know whether its word began with it, and where it ends.
// The tests hold it to the reference tokenizer, which splits words by probes.
//
// Most places need one look and no branch but the one on whether anything
// is to be done there: which kind of character stands at a place is as good
// as random, and a wrong guess costs more than the work it saves. Nothing
// to be done is the common case, and is marked so: the compiler then makes
// it the straight path from one place to the next.
bool scan_statement(LineState& st) {
    const char* line = st.line_buffer.data();
    const std::size_t statement_start = st.cursor;
    for (;;) {
        BodyEnd body(st);
        std::size_t at = st.cursor;
        KeywordMatch hit;
        for (;;) {
            char c = line[at];
            std::uint8_t look = pair_look(line + at);
            if (look == 0) [[likely]] {
                body.put_unless_blank(c);
                ++at;
                continue;
            }
            if (look == scan_stop) break;
            hit = longest_in_group(look, line + at);
            if (hit.code == 0) {
                body.put(static_cast<std::uint8_t>(c));
                ++at;
                continue;
            }
            if (hit.code == rem_code) break;
            body.put_code(hit.code);
            at += hit.length;
        }
        body.store();
        st.cursor = at;
        if (hit.code == rem_code) {
            // A word begins after a stop character (the closing quote of a
            // string among them), or where the statement does.
            bool begins_word = at == statement_start || is_stop_char(line[at - 1]);
            std::size_t rest = at + hit.length;
            st.cursor = run_end(st, rest, ends_word);
            put_remark(st, {line + rest, st.cursor - rest}, begins_word);
            return !st.record_full;
        }
        if (current(st) != '"') return !st.record_full;
        copy_string(st);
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
    return scan_statement(st);
}

}  // namespace quillet
