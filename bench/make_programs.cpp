// Writes the benchmark's source programs, the same bytes for the same seed
// on every machine (std::mt19937 is fully specified; no distributions used):
//
//   empty.bas        nothing at all: what a run costs before the first line
//   typical.bas      about 16 KB, lines 10, 20, ... of up to 80 characters,
//                    the size of a program that fills the machine's memory
//   size_16k.bas     the first 65, 653 and 6528 lines of largest.bas, for the
//   size_160k.bas    growth curve: each ten times the one before
//   size_1600k.bas
//   largest.bas      the largest legal program: lines 1 to 65279, each filled
//                    with statements to 240..255 characters, about 16 MB
//   hard_name.bas    lines 1 to 65279, each filled to 255 characters (as far
//   hard_remark.bas  as a body allows) in one of three ways that are hard on a
//   hard_cls.bas     lister: `N A...A=1`, one long name; `N REM A...A`;
//                    `N CLS:CLS:...:CLS`
//   empty_lines.bas  16 M empty lines and nothing else: the cost of a line
//   largest_crlf.bas largest.bas with CR LF line ends, as editors on a PC save it
//   on_goto_1600k.bas  lines 1 to 6527 and 1 to 65279, each `N ON X GOTO`
//   on_goto.bas        with a list of lines of the program to 255 characters
//   diagnostics_30k.bas    800 lines 10 to 8000 and 65000 lines 1 to 65000,
//   diagnostics_2400k.bas  each with three of the things an editor marks in a
//                          line that converts: a target no line has, a
//                          computed target, an abbreviation of the machine,
//                          a tab, a string left open
//
// Every line keeps to the converter's limits by construction: at most 255
// characters, and at most 252 after the line number (253 for a remark line,
// whose REM is three characters for two bytes), which bounds the record body
// (a keyword never gets longer as a token, a blank never longer than
// nothing), and every string constant is closed.
//
// Usage: quillet_make_programs SEED DIRECTORY
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "tools/keywords.h"

namespace {

constexpr std::size_t max_line_chars = 255;
constexpr std::size_t max_text_chars = 252;  // after the line number
constexpr std::size_t typical_bytes = 16 * 1024;
constexpr std::size_t typical_line_chars = 80;  // what the machine lets one type
constexpr unsigned largest_line_number = 65279;

class Rng {
  public:
    explicit Rng(unsigned seed) : engine_(seed) {}
    unsigned below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
    bool percent(unsigned p) { return below(100) < p; }
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N]) {
        return choices[below(N)];
    }

  private:
    std::mt19937 engine_;
};

const char* const numeric_names[] = {"A", "B",  "C",  "I",   "J",     "K",     "N", "X", "Y",
                                     "Z", "X1", "Y2", "SUM", "TOTAL", "COUNT", "P", "Q", "R"};
const char* const string_names[] = {"A$", "B$", "N$", "S$", "T$", "NAME$", "W$"};
const char* const functions[] = {"SIN", "COS", "TAN", "ABS", "INT", "SQR", "LOG", "LN",
                                 "EXP", "SGN", "RND", "ATN", "ASN", "ACS", "DEG", "DMS"};
const char* const operators[] = {"+", "-", "*", "/", "^"};
const char* const comparisons[] = {"=", "<", ">", "<=", ">=", "<>"};
const char* const words[] = {"Hello",     "World",  "Name", "SCORE", "value", "Press", "any",
                             "key",       "Result", "OK",   "error", "Total", "of",    "the",
                             "Biorhythm", "Trend",  "up",   "down",  "Days",  "since"};

// The blank that a tidy typist puts between the parts of a statement, or none.
class Style {
  public:
    explicit Style(bool spaced) : spaced_(spaced) {}
    const char* gap() const { return spaced_ ? " " : ""; }

  private:
    bool spaced_;
};

std::string number(Rng& rng) {
    switch (rng.below(4)) {
        case 0:
            return std::to_string(rng.below(10));
        case 1:
            return std::to_string(rng.below(1000));
        case 2:
            return std::to_string(rng.below(100)) + "." + std::to_string(rng.below(100));
        default:
            return "&" + std::to_string(4000 + rng.below(6000));
    }
}

// One to 1 + max_extra words.
std::string text(Rng& rng, unsigned max_extra) {
    std::string t = rng.pick(words);
    for (unsigned n = rng.below(max_extra + 1); n > 0; --n) {
        t += rng.percent(80) ? " " : ", ";
        t += rng.pick(words);
    }
    return t;
}

std::string quoted(Rng& rng) {
    return "\"" + text(rng, 4) + "\"";
}

std::string operand(Rng& rng) {
    switch (rng.below(4)) {
        case 0:
            return number(rng);
        case 1:
            return std::string(rng.pick(functions)) + "(" + rng.pick(numeric_names) + ")";
        case 2:
            return std::string(rng.pick(functions)) + " " + rng.pick(numeric_names);
        default:
            return rng.pick(numeric_names);
    }
}

std::string expression(Rng& rng) {
    std::string e = operand(rng);
    for (unsigned n = rng.below(4); n > 0; --n) {
        e += rng.pick(operators);
        e += operand(rng);
    }
    return e;
}

std::string target(Rng& rng) {
    return std::to_string(10 * (1 + rng.below(6000)));
}

std::string print_list(Rng& rng, const Style& s) {
    std::string list = rng.percent(60) ? quoted(rng) : expression(rng);
    for (unsigned n = rng.below(3); n > 0; --n) {
        list += rng.percent(70) ? ";" : ",";
        list += rng.percent(50) ? rng.pick(string_names) : expression(rng);
    }
    return std::string(rng.pick({"PRINT", "PRINT", "LPRINT", "GPRINT"})) + s.gap() + list;
}

std::string condition(Rng& rng, const Style& s) {
    return std::string("IF") + s.gap() + rng.pick(numeric_names) + rng.pick(comparisons) +
           operand(rng) + s.gap();
}

// Any keyword of the table, alone or run together with a name or a number.
std::string any_keyword(Rng& rng) {
    std::string k(quillet::keyword_table[rng.below(quillet::keyword_count)].name);
    if (k == "REM") k = "RESTORE";  // a remark would swallow the rest of the line
    switch (rng.below(3)) {
        case 0:
            return k;
        case 1:
            return k + rng.pick(numeric_names);
        default:
            return k + " " + number(rng);
    }
}

std::string statement(Rng& rng, const Style& s) {
    const char* g = s.gap();
    std::string v = rng.pick(numeric_names);
    switch (rng.below(16)) {
        case 0:
        case 1:
            return v + g + "=" + g + expression(rng);
        case 2:
            return std::string("LET ") + rng.pick(string_names) + "=" + quoted(rng);
        case 3:
            return std::string(rng.pick(string_names)) + "=MID$(" + rng.pick(string_names) + "," +
                   std::to_string(1 + rng.below(9)) + "," + std::to_string(1 + rng.below(9)) + ")";
        case 4:
        case 5:
            return print_list(rng, s);
        case 6:
            return std::string(rng.pick({"GOTO", "GOSUB"})) + g + target(rng);
        case 7:
            return condition(rng, s) + (rng.percent(50) ? std::string("THEN") + g + target(rng)
                                                        : std::string("GOTO") + target(rng));
        case 8:
            return std::string("FOR") + g + v + g + "=" + g + "1" + g + "TO" + g + operand(rng) +
                   (rng.percent(30) ? std::string(g) + "STEP" + g + number(rng) : "");
        case 9:
            return std::string("NEXT") + g + v;
        case 10:
            return std::string("INPUT ") + quoted(rng) + ";" + rng.pick(string_names);
        case 11:
            return std::string(rng.pick({"WAIT", "CURSOR", "BEEP", "GCURSOR", "CSIZE"})) + g +
                   std::to_string(rng.below(100));
        case 12:
            return std::string(rng.pick({"POKE", "POKE#"})) + " " + number(rng) + "," +
                   std::to_string(rng.below(256));
        case 13:
            return v + "=PEEK" + g + number(rng);
        case 14:
            return std::string("DIM ") + v + "(" + std::to_string(rng.below(50)) + ")," +
                   rng.pick(string_names) + "(" + std::to_string(rng.below(10)) + ")*" +
                   std::to_string(1 + rng.below(80));
        default:
            return any_keyword(rng);
    }
}

std::string data_item(Rng& rng) {
    return rng.percent(25) ? quoted(rng) : rng.percent(20) ? text(rng, 0) : number(rng);
}

std::string remark(Rng& rng) {
    return std::string(rng.pick({"REM ", "REM ", "REM", "REMARK: "})) + text(rng, 60);
}

// The statement text of one line, of at most `room` characters and, where
// the pieces allow, at least `at_least`: a remark, a DATA line, or
// statements joined by colons.
std::string line_text(Rng& rng, std::size_t room, std::size_t at_least) {
    unsigned kind = rng.below(10);
    if (kind == 0) {
        std::string r = remark(rng);
        return r.substr(0, std::min(r.size(), room));
    }
    Style style(rng.percent(60));
    std::string t = kind == 1 ? "DATA " : "";
    std::string_view joint = kind == 1 ? "," : style.gap()[0] ? " : " : ":";
    std::size_t start = t.size();
    for (unsigned tries = 0; tries < 40 && t.size() < at_least; ++tries) {
        std::string piece = kind == 1 ? data_item(rng) : statement(rng, style);
        std::size_t extra = (t.size() == start ? 0 : joint.size()) + piece.size();
        if (t.size() + extra > room) continue;
        if (t.size() > start) t += joint;
        t += piece;
    }
    return t.size() > start ? t : "END";
}

class Program {
  public:
    explicit Program(const std::string& path, const char* line_end = "\n")
        : file_(std::fopen(path.c_str(), "wb")), line_end_(line_end) {
        if (file_ == nullptr) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    ~Program() { std::fclose(file_); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void add(const std::string& line) {
        if (line.size() > max_line_chars) {
            std::fprintf(stderr, "line of %zu characters\n", line.size());
            std::exit(1);
        }
        std::fputs(line.c_str(), file_);
        std::fputs(line_end_, file_);
        bytes_ += line.size() + std::strlen(line_end_);
    }
    // Empty lines by the thousand, each only its line end.
    void add_empty(std::size_t lines) {
        for (std::size_t n = 0; n < lines; ++n) std::fputs(line_end_, file_);
        bytes_ += lines * std::strlen(line_end_);
    }
    std::size_t bytes() const { return bytes_; }

  private:
    std::FILE* file_;
    const char* line_end_;
    std::size_t bytes_ = 0;
};

std::string numbered(unsigned number, Rng& rng, std::size_t line_chars, std::size_t at_least) {
    std::string head = std::to_string(number) + " ";
    std::size_t room = std::min(line_chars - head.size(), max_text_chars);
    return head + line_text(rng, room, std::min(at_least, room));
}

void write_typical(Rng& rng, const std::string& dir) {
    Program p(dir + "/typical.bas");
    for (unsigned n = 10; p.bytes() < typical_bytes; n += 10)
        p.add(numbered(n, rng, typical_line_chars, 20 + rng.below(40)));
}

void write_largest_and_prefixes(Rng& rng, const std::string& dir) {
    Program largest(dir + "/largest.bas");
    Program largest_crlf(dir + "/largest_crlf.bas", "\r\n");
    Program size_1600k(dir + "/size_1600k.bas");
    Program size_160k(dir + "/size_160k.bas");
    Program size_16k(dir + "/size_16k.bas");
    for (unsigned n = 1; n <= largest_line_number; ++n) {
        std::string line = numbered(n, rng, max_line_chars, 240);
        largest.add(line);
        largest_crlf.add(line);
        if (n <= largest_line_number / 10) size_1600k.add(line);
        if (n <= largest_line_number / 100) size_160k.add(line);
        if (n <= largest_line_number / 1000) size_16k.add(line);
    }
}

// The three hard programs: every line is one pattern, filled to the limit.
void write_hard(const std::string& dir) {
    Program name(dir + "/hard_name.bas");
    Program remark(dir + "/hard_remark.bas");
    Program cls(dir + "/hard_cls.bas");
    for (unsigned n = 1; n <= largest_line_number; ++n) {
        std::string head = std::to_string(n) + " ";
        std::size_t room = max_line_chars - head.size();
        // A body holds 252 bytes; REM takes three characters for two.
        std::size_t name_room = std::min(room, max_text_chars);
        std::size_t remark_room = std::min(room, max_text_chars + 1);
        name.add(head + std::string(name_room - 2, 'A') + "=1");
        remark.add(head + "REM " + std::string(remark_room - 4, 'A'));
        std::string statements = "CLS";
        while (statements.size() + 4 <= room) statements += ":CLS";
        cls.add(head + statements);
    }
}

// Lines 1 to `lines`, each `N ON X GOTO` and as many lines of the program as
// fill it to the limit, one list a line, for a renumberer's targets.
void write_on_goto(Rng& rng, const std::string& path, unsigned lines) {
    Program p(path);
    for (unsigned n = 1; n <= lines; ++n) {
        std::string line = std::to_string(n) + " ON X GOTO " + std::to_string(1 + rng.below(lines));
        for (;;) {
            std::string next = "," + std::to_string(1 + rng.below(lines));
            if (line.size() + next.size() > max_line_chars) break;
            line += next;
        }
        p.add(line);
    }
}

// Three things of a line that an editor marks, each a statement: a target
// that no line has (every one above `last_line`), a computed target, the
// machine's abbreviation of PRINT, a tab, or a string left open, which
// stands last, as it runs to the line end.
std::string marked_statements(Rng& rng, unsigned last_line) {
    enum Kind : unsigned { missing, computed, abbreviation, tab, open_string, kinds };
    bool chosen[kinds] = {};
    for (unsigned picked = 0; picked < 3;) {
        unsigned k = rng.below(kinds);
        if (!chosen[k]) ++picked;
        chosen[k] = true;
    }
    std::string v = rng.pick(numeric_names);
    std::string t = v + "=" + v + "+1";  // and one statement that is not marked
    auto add = [&t](const std::string& statement) { t += ":" + statement; };
    if (chosen[missing])
        add("GOTO " + std::to_string(last_line + 1 + rng.below(largest_line_number - last_line)));
    if (chosen[computed]) add(std::string(rng.pick({"GOTO ", "GOSUB "})) + v);
    if (chosen[abbreviation]) add("P." + v);
    if (chosen[tab]) add(v + "=1\t");
    if (chosen[open_string]) add("PRINT \"" + text(rng, 1));
    return t;
}

void write_marked(Rng& rng, const std::string& path, unsigned lines, unsigned step) {
    Program p(path);
    for (unsigned n = 1; n <= lines; ++n)
        p.add(std::to_string(n * step) + " " + marked_statements(rng, lines * step));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED DIRECTORY\n", argv[0]);
        return 2;
    }
    unsigned seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    Program empty(std::string(argv[2]) + "/empty.bas");
    Rng typical(seed);
    write_typical(typical, argv[2]);
    Rng largest(seed + 1);
    write_largest_and_prefixes(largest, argv[2]);
    write_hard(argv[2]);
    std::string dir = argv[2];
    Program(dir + "/empty_lines.bas").add_empty(std::size_t{16} << 20);
    Rng on_goto(seed + 2);
    write_on_goto(on_goto, dir + "/on_goto_1600k.bas", largest_line_number / 10);
    write_on_goto(on_goto, dir + "/on_goto.bas", largest_line_number);
    Rng marked(seed + 3);
    write_marked(marked, dir + "/diagnostics_30k.bas", 800, 10);
    write_marked(marked, dir + "/diagnostics_2400k.bas", 65000, 1);
    return 0;
}
