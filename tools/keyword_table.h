// The vocabulary of PC-1500 BASIC: every keyword with its two-byte token code.
// This is the one place a keyword is written down; every lookup is derived
// from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet {

using TokenCode = std::uint16_t;  // 0 means "no keyword"

struct Keyword {
    std::string_view name;
    TokenCode code;
};

inline constexpr TokenCode rem_code = 0xF1AB;
inline constexpr std::size_t keyword_count = 122;
inline constexpr std::size_t shortest_keyword = 2;
inline constexpr std::size_t longest_keyword = 8;

/// The keyword table, alphabetical but CONT before COLOR.
inline constexpr std::array<Keyword, keyword_count> keyword_table = {{
    {"ABS", 0xF170},      {"ACS", 0xF174},      {"AND", 0xF150},      {"AREAD", 0xF180},
    {"ARUN", 0xF181},     {"ASC", 0xF160},      {"ASN", 0xF173},      {"ATN", 0xF175},
    {"BEEP", 0xF182},     {"BREAK", 0xF0B3},    {"CALL", 0xF18A},     {"CHAIN", 0xF0B2},
    {"CHR$", 0xF163},     {"CLEAR", 0xF187},    {"CLOAD", 0xF089},    {"CLS", 0xF088},
    {"COM$", 0xE858},     {"CONSOLE", 0xF0B1},  {"CONT", 0xF183},     {"COLOR", 0xF0B5},
    {"COS", 0xF17E},      {"CSAVE", 0xF095},    {"CSIZE", 0xE680},    {"CURSOR", 0xF084},
    {"DATA", 0xF18D},     {"DEG", 0xF165},      {"DEGREE", 0xF18C},   {"DEV$", 0xE857},
    {"DIM", 0xF18B},      {"DMS", 0xF166},      {"DTE", 0xE884},      {"END", 0xF18E},
    {"ERL", 0xF053},      {"ERN", 0xF052},      {"ERROR", 0xF1B4},    {"EXP", 0xF178},
    {"FEED", 0xF0B0},     {"FOR", 0xF1A5},      {"GCURSOR", 0xF093},  {"GLCURSOR", 0xE682},
    {"GOSUB", 0xF194},    {"GOTO", 0xF192},     {"GPRINT", 0xF09F},   {"GRAD", 0xF186},
    {"GRAPH", 0xE681},    {"IF", 0xF196},       {"INKEY$", 0xF15C},   {"INPUT", 0xF091},
    {"INSTAT", 0xE859},   {"INT", 0xF171},      {"LCURSOR", 0xE683},  {"LEFT$", 0xF17A},
    {"LEN", 0xF164},      {"LET", 0xF198},      {"LF", 0xF0B6},       {"LINE", 0xF0B7},
    {"LIST", 0xF090},     {"LLIST", 0xF0B8},    {"LN", 0xF176},       {"LOCK", 0xF1B5},
    {"LOG", 0xF177},      {"LPRINT", 0xF0B9},   {"MEM", 0xF158},      {"MERGE", 0xF08F},
    {"MID$", 0xF17B},     {"NEW", 0xF19B},      {"NEXT", 0xF19A},     {"NOT", 0xF16D},
    {"OFF", 0xF19E},      {"ON", 0xF19C},       {"OPN", 0xF19D},      {"OR", 0xF151},
    {"OUTSTAT", 0xE880},  {"PAUSE", 0xF1A2},    {"PEEK", 0xF16F},     {"PEEK#", 0xF16E},
    {"PI", 0xF15D},       {"POINT", 0xF168},    {"POKE", 0xF1A1},     {"POKE#", 0xF1A0},
    {"PRINT", 0xF097},    {"PROTOCOL", 0xE881}, {"RADIAN", 0xF1AA},   {"RANDOM", 0xF1A8},
    {"READ", 0xF1A6},     {"REM", 0xF1AB},      {"RESTORE", 0xF1A7},  {"RETURN", 0xF199},
    {"RIGHT$", 0xF172},   {"RINKEY$", 0xE85A},  {"RLINE", 0xF0BA},    {"RMT", 0xE7A9},
    {"RND", 0xF17C},      {"ROTATE", 0xE685},   {"RUN", 0xF1A4},      {"SETCOM", 0xE882},
    {"SETDEV", 0xE886},   {"SGN", 0xF179},      {"SIN", 0xF17D},      {"SORGN", 0xE684},
    {"SPACE$", 0xF061},   {"SQR", 0xF16B},      {"STATUS", 0xF167},   {"STEP", 0xF1AD},
    {"STOP", 0xF1AC},     {"STR$", 0xF161},     {"TAB", 0xF0BB},      {"TAN", 0xF17F},
    {"TERMINAL", 0xE883}, {"TEST", 0xF0BC},     {"TEXT", 0xE686},     {"THEN", 0xF1AE},
    {"TIME", 0xF15B},     {"TO", 0xF1B1},       {"TRANSMIT", 0xE885}, {"TROFF", 0xF1B0},
    {"TRON", 0xF1AF},     {"UNLOCK", 0xF1B6},   {"USING", 0xF085},    {"VAL", 0xF162},
    {"WAIT", 0xF1B3},     {"ZONE", 0xF0B4},
}};

// The lookups rely on these: a keyword is two to eight characters, upper-case
// letters A to Z but for a final $ or #, and its code's high byte is one of
// the five that no character of a source line gives as a keyword.
constexpr bool is_keyword_character(char c, bool last) {
    return (c >= 'A' && c <= 'Z') || (last && (c == '$' || c == '#'));
}

/// The five bytes a code begins with. A pair that begins with one and that
/// the table does not hold may be a keyword of a module the table lacks.
constexpr bool is_code_high_byte(unsigned high) {
    return high == 0xE6 || high == 0xE7 || high == 0xE8 || high == 0xF0 || high == 0xF1;
}

constexpr bool keyword_is_well_formed(const Keyword& k) {
    if (k.name.size() < shortest_keyword || k.name.size() > longest_keyword) return false;
    for (std::size_t i = 0; i < k.name.size(); ++i) {
        if (!is_keyword_character(k.name[i], i + 1 == k.name.size() && i >= shortest_keyword))
            return false;
    }
    return is_code_high_byte(k.code >> 8u);
}

constexpr bool table_is_well_formed() {
    for (const Keyword& k : keyword_table) {
        if (!keyword_is_well_formed(k)) return false;
    }
    return true;
}
static_assert(table_is_well_formed(), "a keyword has a bad name or code");

}  // namespace quillet
