#include "tools/keywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillet {

namespace {

constexpr std::array<Keyword, keyword_count> make_table() {
    return {{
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
}

constexpr char list_text[] =
    " ABS ACS AND AREAD ARUN ASC ASN ATN BEEP BREAK CALL CHAIN CALL CHAIN CHR$ CLEAR CLOAD CLS"
    " COM$ CONSOLE CONT COLOR COS CSAVE CSIZE CURSOR DATA DEG DEGREE DEV$ DIM DMS DTE END ERL ERN"
    " ERROR EXP FEED FOR GCURSOR GLCURSOR GOSUB GOTO GPRINT GRAD GRAPH IF INKEY$ INPUT INSTAT INT"
    " LCURSOR LEFT$ LEN LET LF LINE LIST LLIST LN LOCK LOG LPRINT MEM MERGE MID$ NEW NEXT NOT OFF"
    " ON OPN OR OUTSTAT PAUSE PEEK PEEK# PI POINT POKE POKE# PRINT PROTOCOL RADIAN RANDOM READ REM"
    " RESTORE RETURN RIGHT$ RINKEY$ RLINE RMT RND ROTATE RUN SETCOM SETDEV SGN SIN SORGN SPACE$ SQR"
    " STATUS STEP STOP STR$ TAB TAN TERMINAL TEST TEXT THEN TIME TO TRANSMIT TROFF TRON UNLOCK"
    " USING VAL WAIT ZONE ";

constexpr std::size_t list_length = sizeof list_text - 1;
static_assert(list_length == 662, "the probe list is 653 characters plus \" PROTOCOL\"");

constexpr bool table_is_well_formed() {
    for (const Keyword& k : make_table()) {
        if (k.name.size() < 2 || k.name.size() > longest_keyword || k.code == 0) return false;
        unsigned high = k.code >> 8;
        if (high != 0xE6 && high != 0xE7 && high != 0xE8 && high != 0xF0 && high != 0xF1)
            return false;
    }
    return true;
}
static_assert(table_is_well_formed(), "a keyword has a bad length or code");

// The keywords grouped by their first two letters, built from the table at
// compile time, so that the longest keyword at the front of a text is found
// with one look at a table and a few comparisons that do not depend on one
// another. Every keyword begins with two letters A to Z, so a row of 32
// indexes them all; anything that is not two such letters goes to index 0,
// the pair "AA", which begins no keyword. Every keyword also fits one 64-bit
// word, so a candidate is compared with the text in one step.
constexpr unsigned letter_rows = 32;
constexpr std::size_t shortest_keyword = 2;
constexpr std::size_t word_bytes = sizeof(std::uint64_t);
static_assert(longest_keyword <= word_bytes, "a keyword is compared as one 64-bit word");

constexpr bool keywords_begin_with_two_letters() {
    for (const Keyword& k : make_table()) {
        if (k.name.size() < shortest_keyword) return false;
        for (std::size_t i = 0; i < shortest_keyword; ++i) {
            if (k.name[i] < 'A' || k.name[i] > 'Z') return false;
        }
        if (k.name.substr(0, 2) == "AA") return false;
    }
    return true;
}
static_assert(keywords_begin_with_two_letters(), "the first look indexes by two letters");

constexpr std::size_t pair_index(std::string_view name) {
    return static_cast<std::size_t>(name[0] - 'A') * letter_rows +
           static_cast<std::size_t>(name[1] - 'A');
}

// The first n bytes of a text as they lie in memory, read as one word: the
// value a load of the text gives once the other bytes are masked off.
constexpr std::uint64_t word_of(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::size_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
    }
    return word;
}

constexpr std::uint64_t mask_of(std::size_t length) {
    return word_of(std::string_view("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", length));
}

struct Candidate {
    std::uint64_t text = 1;  // an unused slot: no masked word equals 1
    std::uint64_t mask = 0;
    TokenCode code = 0;
    std::uint8_t length = 0;
};

constexpr std::size_t count_pairs() {
    std::array<bool, letter_rows * letter_rows> seen{};
    std::size_t count = 0;
    for (const Keyword& k : make_table()) {
        if (!seen[pair_index(k.name)]) ++count;
        seen[pair_index(k.name)] = true;
    }
    return count;
}

constexpr std::size_t widest_group() {
    std::array<std::size_t, letter_rows * letter_rows> members{};
    std::size_t widest = 0;
    for (const Keyword& k : make_table()) widest = std::max(widest, ++members[pair_index(k.name)]);
    return widest;
}

constexpr std::size_t group_count = count_pairs() + 1;  // group 0 is empty
constexpr std::size_t group_width = widest_group();
static_assert(group_count < 0xFF, "groups are numbered in 8 bits, and 0xFF is none of them");

using Group = std::array<Candidate, group_width>;

struct KeywordGroups {
    std::array<std::uint8_t, letter_rows * letter_rows> of_pair{};  // 0: no keyword begins so
    std::array<Group, group_count> group{};
};

// In a group the keywords stand shortest first, after the unused slots, so
// that of those that match, the last one is the longest.
constexpr KeywordGroups build_groups() {
    KeywordGroups groups;
    std::array<std::size_t, group_count> filled{};
    std::uint8_t groups_used = 1;
    for (const Keyword& k : make_table()) {
        std::uint8_t& g = groups.of_pair[pair_index(k.name)];
        if (g == 0) g = groups_used++;
        Group& group = groups.group[g];
        group[filled[g]++] = {word_of(k.name), mask_of(k.name.size()), k.code,
                              static_cast<std::uint8_t>(k.name.size())};
        std::sort(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(filled[g]),
                  [](const Candidate& x, const Candidate& y) { return x.length < y.length; });
    }
    for (std::size_t g = 1; g < group_count; ++g) {
        std::rotate(groups.group[g].begin(),
                    groups.group[g].begin() + static_cast<std::ptrdiff_t>(filled[g]),
                    groups.group[g].end());
    }
    return groups;
}

constexpr KeywordGroups keyword_groups = build_groups();

}  // namespace

const std::array<Keyword, keyword_count> keyword_table = make_table();
const std::string_view keyword_list{list_text, list_length};

TokenCode tokensuche(std::string_view word) {
    for (const Keyword& k : keyword_table) {
        if (k.name == word) return k.code;
    }
    return 0;
}

TokenCode istoken(std::string_view word) {
    if (word.size() > longest_probe_word) return 0;
    // The probe " WORD " only matches a whole entry of the list.
    char probe[longest_probe_word + 3] = {};
    probe[0] = ' ';
    word.copy(probe + 1, word.size());
    probe[word.size() + 1] = ' ';
    // Searched in a private copy, so the constant list is never handed out writable.
    char list[list_length + 1];
    std::memcpy(list, list_text, sizeof list);
    // A word with a zero byte in it would end the probe early; such a word
    // is no keyword.
    if (word.find('\0') != std::string_view::npos) return 0;
    if (std::strstr(list, probe) == nullptr) return 0;
    return tokensuche(word);
}

// The index is chosen by arithmetic, not by a branch: whether a character is
// a letter is as good as random from one place of a line to the next.
std::uint8_t keyword_group(const char* text) {
    unsigned a = static_cast<unsigned char>(text[0]) - 'A';
    unsigned b = static_cast<unsigned char>(text[1]) - 'A';
    unsigned letters = (a | b) < letter_rows;
    return keyword_groups.of_pair[(a * letter_rows + b) & (0u - letters)];
}

KeywordMatch longest_in_group(std::uint8_t group, const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, word_bytes);
    KeywordMatch best;
    for (const Candidate& c : keyword_groups.group[group]) {
        if ((word & c.mask) == c.text) best = {c.code, c.length};
    }
    return best;
}

KeywordMatch front_keyword(const char* text) {
    std::uint8_t group = keyword_group(text);
    return group == 0 ? KeywordMatch{} : longest_in_group(group, text);
}

KeywordMatch front_keyword(std::string_view text) {
    char front[front_keyword_reads] = {};
    text.copy(front, longest_keyword);
    return front_keyword(front);
}

void clr_string(char* buffer, std::int16_t n) {
    for (std::int16_t k = n - 1; k >= 0; --k) buffer[k] = 0;
}

std::string_view keyword_name(TokenCode code) {
    for (const Keyword& k : keyword_table) {
        if (k.code == code) return k.name;
    }
    return {};
}

}  // namespace quillet
