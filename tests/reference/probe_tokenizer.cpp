#include "reference/probe_tokenizer.h"

#include <array>
#include <cstring>

#include "line_conversion/line_frame.h"
#include "line_conversion/tokenizer.h"
#include "tools/keywords.h"
#include "tools/probe_search.h"

namespace quillet::reference {

namespace {

// The word buffers of one statement. A word of a line of 255 characters
// fits them whole, so no word is ever cut.
struct Words {
    std::array<char, max_line_chars + 1> befehl{};  // the word being split
    std::size_t befehl_length = 0;
    std::array<char, max_line_chars + 1> merke{};  // characters taken off befehl, last first
    std::size_t merke_length = 0;
    TokenCode i_token = 0;  // the latest lookup's answer

    std::string_view befehl_text() const { return {befehl.data(), befehl_length}; }
};

char current(const LineState& st) {
    return st.line_buffer[st.cursor];
}
void consume(LineState& st) {
    ++st.cursor;
}
bool at_line_end(const LineState& st) {
    return current(st) == '\n' || current(st) == '\0';
}

void put_char(LineState& st, char c) {
    put_body_byte(st, static_cast<std::uint8_t>(c));
}

void put_code(LineState& st, TokenCode code) {
    put_body_byte(st, static_cast<std::uint8_t>(code >> 8));
    put_body_byte(st, static_cast<std::uint8_t>(code & 0xFF));
}

// Outputs the current character of `from` (one of the two line buffers) and
// consumes it.
void put_current(LineState& st, const std::array<char, line_buffer_size>& from) {
    put_char(st, from[st.cursor]);
    consume(st);
}

// Every remaining character of the line, taken from `from`, up to the line end.
void put_rest_of_line(LineState& st, const std::array<char, line_buffer_size>& from) {
    while (!at_line_end(st)) put_current(st, from);
}

// A string constant: the opening double quote and what follows it in the
// case of the source, up to a double quote or the line end, testing after
// each character; a closing double quote is output too.
void put_string(LineState& st) {
    st.string_auf = 1;
    do {
        put_current(st, st.line_buffer2);
    } while (current(st) != '"' && !at_line_end(st));
    if (current(st) == '"') {
        st.string_auf = 0;
        put_current(st, st.line_buffer2);
    }
}

// Asks istoken about befehl whole, then about ever shorter front pieces of
// it down to two characters, until one is a keyword. Each character taken
// off the end goes to merke, so merke holds them last first.
void search_front_keyword(Words& w) {
    w.i_token = istoken(w.befehl_text());
    while (w.i_token == 0 && w.befehl_length > 2) {
        w.merke[w.merke_length++] = w.befehl[--w.befehl_length];
        w.i_token = istoken(w.befehl_text());
    }
}

// Puts the characters taken off by the search back at the end of befehl,
// which restores their order.
void restore_from_merke(Words& w) {
    while (w.merke_length > 0) w.befehl[w.befehl_length++] = w.merke[--w.merke_length];
}

void drop_first_char(Words& w) {
    std::memmove(w.befehl.data(), w.befehl.data() + 1, w.befehl_length - 1);
    --w.befehl_length;
}

// REM hit inside a word, befehl holding what followed it in the word: when
// nothing did, the rest of the line in upper case; otherwise that rest of
// the word, then the rest of the line as the source wrote it.
void put_remark_inside_word(LineState& st, Words& w) {
    put_code(st, rem_code);
    if (w.befehl_length == 0) {
        put_rest_of_line(st, st.line_buffer);
        return;
    }
    for (std::size_t k = 0; k < w.befehl_length; ++k) put_char(st, w.befehl[k]);
    w.befehl_length = 0;
    put_rest_of_line(st, st.line_buffer2);
}

// Splits R, the part of the word in befehl not handled yet, from the left.
void split_befehl(LineState& st, Words& w) {
    while (w.befehl_length >= 3) {
        search_front_keyword(w);
        TokenCode hit = w.i_token;
        if (hit != 0) w.befehl_length = 0;  // the keyword leaves befehl
        restore_from_merke(w);
        if (hit == rem_code) {
            put_remark_inside_word(st, w);
            return;
        }
        if (hit != 0) {
            put_code(st, hit);
        } else {
            put_char(st, w.befehl[0]);
            drop_first_char(w);
        }
    }
    if (w.befehl_length > 0) {
        w.i_token = istoken(w.befehl_text());
        if (w.i_token != 0) {
            put_code(st, w.i_token);
        } else {
            for (std::size_t k = 0; k < w.befehl_length; ++k) put_char(st, w.befehl[k]);
        }
        w.befehl_length = 0;
    }
}

// A whole word that is REM keeps the rest of the line as the source wrote it.
void split_word(LineState& st, Words& w) {
    if (istoken(w.befehl_text()) == rem_code) {
        w.befehl_length = 0;
        put_code(st, rem_code);
        put_rest_of_line(st, st.line_buffer2);
        return;
    }
    split_befehl(st, w);
}

// One pass: blanks, a string, a colon, then a word, or else the stop
// character that would end an empty one.
void tokenize_pass(LineState& st, Words& w) {
    while (current(st) == ' ') consume(st);
    if (current(st) == '"') put_string(st);
    if (current(st) == ':') put_current(st, st.line_buffer);
    while (!is_stop_char(current(st))) {
        w.befehl[w.befehl_length++] = current(st);
        consume(st);
    }
    if (w.befehl_length > 0) {
        split_word(st, w);
    } else if (current(st) == '"') {
        put_string(st);
    } else if (current(st) == '=' || current(st) == ':') {
        put_current(st, st.line_buffer);
    }
    w.i_token = 0;
}

}  // namespace

bool tokenize_by_probes(LineState& st) {
    Words words;
    do {
        tokenize_pass(st, words);
    } while (!at_line_end(st) && !st.record_full);
    return !st.record_full;
}

LineResult convert_line_by_probes(LineState& st, std::string_view text) {
    return frame_line(st, text, LineRead::whole, tokenize_by_probes);
}

}  // namespace quillet::reference
