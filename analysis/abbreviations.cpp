#include "analysis/abbreviations.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "tools/keywords.h"

namespace quillet::analysis {

namespace {

// The machine's keyword tables, each in the order it stores its entries
// (grouped by first letter), one after the other in the order it searches
// them: its own, then those of the modules, the printer and cassette
// interface (CMT), the printer and plotter (MGP), the serial and parallel
// interface (LPRT) and COM. The codes are the keyword table's: a keyword
// that stands in several tables has the same code in each. The system
// table's entry F1A3, which no typed letters reach, is left out.
constexpr std::string_view search_order[] = {
    // The system table.
    "AREAD", "AND", "ABS", "ATN", "ASN", "ACS", "ASC", "ARUN", "BEEP", "CONT", "CURSOR", "CLEAR",
    "CLS", "COS", "CHR$", "CALL", "DIM", "DEGREE", "DEG", "DMS", "DATA", "END", "EXP", "ERROR",
    "FOR", "GOTO", "GOSUB", "GPRINT", "GCURSOR", "GRAD", "INPUT", "IF", "INT", "INKEY$", "LIST",
    "LOG", "LN", "LET", "LEN", "LEFT$", "LOCK", "MEM", "MID$", "NEXT", "NOT", "NEW", "ON", "OR",
    "OPN", "OFF", "PRINT", "PI", "PEEK#", "PEEK", "POKE#", "POKE", "POINT", "PAUSE", "RUN",
    "RETURN", "READ", "RESTORE", "RND", "RANDOM", "RIGHT$", "RADIAN", "REM", "STOP", "SQR", "SIN",
    "SGN", "STR$", "STATUS", "STEP", "THEN", "TAN", "TIME", "TRON", "TROFF", "TO", "USING",
    "UNLOCK", "VAL", "WAIT",
    // CMT.
    "CHAIN", "CLOAD", "CSAVE", "MERGE", "RMT",
    // MGP.
    "COLOR", "CSIZE", "GRAPH", "GLCURSOR", "LCURSOR", "LF", "LINE", "LLIST", "LPRINT", "RLINE",
    "ROTATE", "SORGN", "TAB", "TEST", "TEXT",
    // LPRT.
    "CONSOLE", "FEED", "LPRINT", "LLIST", "TAB",
    // COM.
    "BREAK", "CLOAD", "CSAVE", "COM$", "CONSOLE", "DEV$", "DTE", "ERN", "ERL", "FEED", "INPUT",
    "INSTAT", "LPRINT", "LLIST", "MERGE", "OUTSTAT", "PRINT", "PROTOCOL", "RINKEY$", "SETCOM",
    "SETDEV", "SPACE$", "TERMINAL", "TRANSMIT", "TAB", "ZONE"};

constexpr bool every_name_is_a_keyword() {
    for (std::string_view name : search_order) {
        if (keyword_code(name) == 0) return false;
    }
    return true;
}
static_assert(every_name_is_a_keyword(), "the machine's tables hold only keywords of the table");

constexpr bool every_keyword_is_searched() {
    for (const Keyword& k : keyword_table) {
        bool found = false;
        for (std::string_view name : search_order) found = found || name == k.name;
        if (!found) return false;
    }
    return true;
}
static_assert(every_keyword_is_searched(), "every keyword of the table is in one of the machine's");

struct Entry {
    std::string_view name;
    TokenCode code = 0;
};

constexpr std::size_t letters = 26;

// A name's place in the search when it is the first of its name: a later
// entry of the same name would match only what the first matched already.
constexpr bool first_of_its_name(std::size_t k) {
    for (std::size_t before = 0; before < k; ++before) {
        if (search_order[before] == search_order[k]) return false;
    }
    return true;
}

constexpr std::size_t widest_letter() {
    std::array<std::size_t, letters> count{};
    std::size_t widest = 0;
    for (std::size_t k = 0; k < std::size(search_order); ++k) {
        if (!first_of_its_name(k)) continue;
        std::size_t& n = count[static_cast<std::size_t>(search_order[k][0] - 'A')];
        widest = std::max(widest, ++n);
    }
    return widest;
}

// The entries the machine tries for each first letter, in the order it
// tries them.
struct LetterGroup {
    std::array<Entry, widest_letter()> entries{};
    std::size_t count = 0;
};

constexpr std::array<LetterGroup, letters> letter_groups = [] {
    std::array<LetterGroup, letters> groups{};
    for (std::size_t k = 0; k < std::size(search_order); ++k) {
        if (!first_of_its_name(k)) continue;
        std::string_view name = search_order[k];
        LetterGroup& group = groups[static_cast<std::size_t>(name[0] - 'A')];
        group.entries[group.count++] = {name, keyword_code(name)};
    }
    return groups;
}();

constexpr bool is_capital(char c) {
    return c >= 'A' && c <= 'Z';
}

std::size_t past_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    return at;
}

// What the machine takes for one entry, tried at a capital letter.
struct Taken {
    const Entry* entry = nullptr;
    std::size_t next = 0;      // where reading goes on
    bool abbreviated = false;  // a period ended the letters, and is consumed
};

// The letters typed after the first are held to the entry's name, blanks
// between them passed over: a period while they still match takes the
// entry, and so does the name's end, at once.
std::optional<Taken> match(const Entry& entry, std::string_view text, std::size_t at) {
    std::size_t place = at + 1;
    for (std::size_t k = 1;; ++k) {
        if (k == entry.name.size()) return Taken{&entry, place, false};
        std::size_t next = past_blanks(text, place);
        if (next == text.size()) return std::nullopt;
        if (text[next] == '.') return Taken{&entry, next + 1, true};
        if (text[next] != entry.name[k]) return std::nullopt;
        place = next + 1;
    }
}

std::optional<Taken> take_entry(std::string_view text, std::size_t at) {
    const LetterGroup& group = letter_groups[static_cast<std::size_t>(text[at] - 'A')];
    for (std::size_t k = 0; k < group.count; ++k) {
        if (std::optional<Taken> taken = match(group.entries[k], text, at)) return taken;
    }
    return std::nullopt;
}

// Only a period after a capital letter, blanks between them allowed, can
// end an abbreviation; most lines have none, and need no further look.
bool may_hold_one(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (const void* found = std::memchr(at, '.', static_cast<std::size_t>(end - at))) {
        const char* period = static_cast<const char*>(found);
        const char* before = period;
        while (before != text.data() && before[-1] == ' ') --before;
        if (before != text.data() && is_capital(before[-1])) return true;
        at = period + 1;
    }
    return false;
}

}  // namespace

// The line as the machine reads it from the left: a string is passed over
// whole, a capital letter starts a search (and, where no entry matches it,
// is stored as it is), and everything after REM is its remark.
void find_abbreviations(std::string_view statement, std::vector<Abbreviation>& found) {
    if (!may_hold_one(statement)) return;
    std::size_t at = 0;
    while (at < statement.size()) {
        char c = statement[at];
        if (c == '"') {
            std::size_t close = statement.find('"', at + 1);
            at = close == std::string_view::npos ? statement.size() : close + 1;
            continue;
        }
        std::optional<Taken> taken;
        if (is_capital(c)) taken = take_entry(statement, at);
        if (!taken) {
            ++at;
            continue;
        }
        if (taken->abbreviated) {
            found.push_back({at, taken->next, taken->entry->code});
        } else if (taken->entry->code == rem_code) {
            return;
        }
        at = taken->next;
    }
}

}  // namespace quillet::analysis
