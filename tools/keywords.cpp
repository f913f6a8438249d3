#include "tools/keywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillet {

namespace {

constexpr std::array<Keyword, keyword_count> make_table() {
    return {{
        {"ABS", 0xF170},      {"ACS", 0xF174},     {"AND", 0xF150},      {"AREAD", 0xF180},
        {"ARUN", 0xF181},     {"ASC", 0xF160},     {"ASN", 0xF173},      {"ATN", 0xF175},
        {"BEEP", 0xF182},     {"BREAK", 0xF0B3},   {"CALL", 0xF18A},     {"CHAIN", 0xF0B2},
        {"CHR$", 0xF163},     {"CLEAR", 0xF187},   {"CLOAD", 0xF089},    {"CLS", 0xF088},
        {"COM$", 0xE858},     {"CONSOLE", 0xF0B1}, {"CONT", 0xF183},     {"COLOR", 0xF0B5},
        {"COS", 0xF17E},      {"CSAVE", 0xF095},   {"CSIZE", 0xE680},    {"CURSOR", 0xF084},
        {"DATA", 0xF18D},     {"DEG", 0xF165},     {"DEGREE", 0xF18C},   {"DEV$", 0xE857},
        {"DIM", 0xF18B},      {"DMS", 0xF166},     {"DTE", 0xE884},      {"END", 0xF18E},
        {"ERL", 0xF053},      {"ERN", 0xF052},     {"ERROR", 0xF1B4},    {"EXP", 0xF178},
        {"FEED", 0xF0B0},     {"FOR", 0xF1A5},     {"GCURSOR", 0xF093},  {"GLCURSOR", 0xE682},
        {"GOSUB", 0xF194},    {"GOTO", 0xF192},    {"GPRINT", 0xF09F},   {"GRAD", 0xF186},
        {"GRAPH", 0xE681},    {"IF", 0xF196},      {"INKEY$", 0xF15C},   {"INPUT", 0xF091},
        {"INSTAT", 0xE859},   {"INT", 0xF171},     {"LCURSOR", 0xE683},  {"LEFT$", 0xF17A},
        {"LEN", 0xF164},      {"LET", 0xF198},     {"LF", 0xF0B6},       {"LINE", 0xF0B7},
        {"LIST", 0xF090},     {"LLIST", 0xF0B8},   {"LN", 0xF176},       {"LOCK", 0xF1B5},
        {"LOG", 0xF177},      {"LPRINT", 0xF0B9},  {"MEM", 0xF158},      {"MERGE", 0xF08F},
        {"MID$", 0xF17B},     {"NEW", 0xF19B},     {"NEXT", 0xF19A},     {"NOT", 0xF16D},
        {"OFF", 0xF19E},      {"ON", 0xF19C},      {"OPN", 0xF19D},      {"OR", 0xF151},
        {"OUTSTAT", 0xE880},  {"PAUSE", 0xF1A2},   {"PEEK", 0xF16F},     {"PEEK#", 0xF16E},
        {"PI", 0xF15D},       {"POINT", 0xF168},   {"POKE", 0xF1A1},     {"POKE#", 0xF1A0},
        {"PRINT", 0xF097},    {"PROTOCOL", 0xE881}, {"RADIAN", 0xF1AA},  {"RANDOM", 0xF1A8},
        {"READ", 0xF1A6},     {"REM", 0xF1AB},     {"RESTORE", 0xF1A7},  {"RETURN", 0xF199},
        {"RIGHT$", 0xF172},   {"RINKEY$", 0xE85A}, {"RLINE", 0xF0BA},    {"RMT", 0xE7A9},
        {"RND", 0xF17C},      {"ROTATE", 0xE685},  {"RUN", 0xF1A4},      {"SETCOM", 0xE882},
        {"SETDEV", 0xE886},   {"SGN", 0xF179},     {"SIN", 0xF17D},      {"SORGN", 0xE684},
        {"SPACE$", 0xF061},   {"SQR", 0xF16B},     {"STATUS", 0xF167},   {"STEP", 0xF1AD},
        {"STOP", 0xF1AC},     {"STR$", 0xF161},    {"TAB", 0xF0BB},      {"TAN", 0xF17F},
        {"TERMINAL", 0xE883}, {"TEST", 0xF0BC},    {"TEXT", 0xE686},     {"THEN", 0xF1AE},
        {"TIME", 0xF15B},     {"TO", 0xF1B1},      {"TRANSMIT", 0xE885}, {"TROFF", 0xF1B0},
        {"TRON", 0xF1AF},     {"UNLOCK", 0xF1B6},  {"USING", 0xF085},    {"VAL", 0xF162},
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

// The keywords as a trie over their characters, built from the table at
// compile time, so that the longest keyword at the front of a text is found
// in one walk of at most longest_keyword steps. A character that no keyword
// holds is symbol 0, whose column leads nowhere; node 0 is the root, which is
// no node's child, so 0 also means "no way on". Every keyword has two
// characters or more, so the walk starts with both at once, in `pair`: most
// places in a word begin no keyword, and that one look tells.
constexpr std::size_t count_symbols() {
    bool seen[256] = {};
    std::size_t count = 1;
    for (const Keyword& k : make_table()) {
        for (char c : k.name) {
            if (!seen[static_cast<unsigned char>(c)]) ++count;
            seen[static_cast<unsigned char>(c)] = true;
        }
    }
    return count;
}

// Rounded up to a power of two, so that a row is found by a shift.
constexpr std::size_t symbol_count = std::bit_ceil(count_symbols());
constexpr std::size_t most_nodes = 1 + keyword_count * longest_keyword;
constexpr std::size_t shortest_keyword = 2;

template <std::size_t Nodes>
struct KeywordTrie {
    std::array<std::uint8_t, 256> symbol{};
    std::array<std::array<std::uint16_t, symbol_count>, Nodes> next{};
    std::array<TokenCode, Nodes> code{};  // the keyword that ends at a node, or 0
    std::array<std::array<std::uint16_t, symbol_count>, symbol_count> pair{};  // two steps from the root
    std::size_t nodes = 1;
};

template <std::size_t Nodes>
constexpr KeywordTrie<Nodes> build_trie() {
    KeywordTrie<Nodes> trie;
    std::uint8_t symbols = 1;
    for (const Keyword& k : make_table()) {
        std::size_t node = 0;
        for (char c : k.name) {
            std::uint8_t& s = trie.symbol[static_cast<unsigned char>(c)];
            if (s == 0) s = symbols++;
            std::uint16_t& child = trie.next[node][s];
            if (child == 0) child = static_cast<std::uint16_t>(trie.nodes++);
            node = child;
        }
        trie.code[node] = k.code;
    }
    for (std::size_t a = 1; a < symbol_count; ++a) {
        std::size_t first = trie.next[0][a];
        for (std::size_t b = 1; first != 0 && b < symbol_count; ++b)
            trie.pair[a][b] = trie.next[first][b];
    }
    return trie;
}

constexpr std::size_t node_count = build_trie<most_nodes>().nodes;
static_assert(node_count <= 0xFFFF, "trie nodes are numbered in 16 bits");
constexpr KeywordTrie<node_count> keyword_trie = build_trie<node_count>();

constexpr bool no_keyword_is_shorter_than_two() {
    for (const Keyword& k : make_table()) {
        if (k.name.size() < shortest_keyword) return false;
    }
    return true;
}
static_assert(no_keyword_is_shorter_than_two(), "the walk takes two characters at its first step");

std::size_t symbol_of(char c) { return keyword_trie.symbol[static_cast<unsigned char>(c)]; }

// The first step of the walk once more, indexed by the two characters
// themselves: every keyword begins with two letters A to Z, so a row of 32
// holds them all, and the step needs no look-up of symbols first. Anything
// that is not two such letters goes to index 0, the pair "AA", which begins
// no keyword.
constexpr unsigned letter_rows = 32;

constexpr bool keywords_begin_with_two_letters() {
    for (const Keyword& k : make_table()) {
        for (std::size_t i = 0; i < shortest_keyword; ++i) {
            if (k.name[i] < 'A' || k.name[i] > 'Z') return false;
        }
        if (k.name.substr(0, 2) == "AA") return false;
    }
    return true;
}
static_assert(keywords_begin_with_two_letters(), "the first step indexes by two letters");

constexpr std::array<std::uint16_t, letter_rows * letter_rows> letter_pairs = [] {
    std::array<std::uint16_t, letter_rows * letter_rows> pairs{};
    for (unsigned a = 0; a < 26; ++a) {
        for (unsigned b = 0; b < 26; ++b) {
            std::size_t sa = keyword_trie.symbol['A' + a], sb = keyword_trie.symbol['A' + b];
            pairs[a * letter_rows + b] = keyword_trie.pair[sa][sb];
        }
    }
    return pairs;
}();

std::size_t first_step(const char* text) {
    unsigned a = static_cast<unsigned char>(text[0]) - 'A';
    unsigned b = static_cast<unsigned char>(text[1]) - 'A';
    std::size_t index = (a | b) < letter_rows ? a * letter_rows + b : 0;
    return letter_pairs[index];
}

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

KeywordMatch front_keyword(const char* text) {
    std::size_t node = first_step(text);
    if (node == 0) return {};
    KeywordMatch best;
    if (keyword_trie.code[node] != 0) best = {keyword_trie.code[node], shortest_keyword};
    // No node lies deeper than longest_keyword, and a zero byte leads
    // nowhere, so the walk ends by itself.
    for (std::size_t k = shortest_keyword;; ++k) {
        node = keyword_trie.next[node][symbol_of(text[k])];
        if (node == 0) return best;
        if (keyword_trie.code[node] != 0) best = {keyword_trie.code[node], k + 1};
    }
}

KeywordMatch front_keyword(std::string_view text) {
    char front[longest_keyword + 2] = {};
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
