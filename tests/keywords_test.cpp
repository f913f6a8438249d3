#include "tools/keywords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/probe_search.h"

namespace quillet {
namespace {

using namespace std::string_literals;

// The table as a text dump, diffed against a golden file kept apart from the
// code, so that an accidental edit of a name or a code cannot pass.
TEST(KeywordTable, MatchesGoldenDump) {
    std::ifstream golden(QUILLET_TEST_DATA "/keyword_table.txt");
    ASSERT_TRUE(golden) << "missing golden file";
    std::stringstream expected;
    expected << golden.rdbuf();
    std::string actual;
    char line[32];
    for (const Keyword& k : keyword_table) {
        std::snprintf(line, sizeof line, "%.*s 0x%04X\n", static_cast<int>(k.name.size()),
                      k.name.data(), k.code);
        actual += line;
    }
    EXPECT_EQ(actual, expected.str());
}

TEST(KeywordTable, NamesAndCodesAreUnique) {
    for (std::size_t a = 0; a < keyword_table.size(); ++a) {
        for (std::size_t b = a + 1; b < keyword_table.size(); ++b) {
            EXPECT_NE(keyword_table[a].name, keyword_table[b].name);
            EXPECT_NE(keyword_table[a].code, keyword_table[b].code) << keyword_table[a].name;
        }
    }
}

std::vector<std::string> probe_list_entries() {
    std::vector<std::string> entries;
    std::istringstream words{std::string(keyword_list)};
    for (std::string w; words >> w;) entries.push_back(w);
    return entries;
}

TEST(KeywordList, HoldsEveryKeywordAndOnlyKnownNames) {
    EXPECT_EQ(keyword_list.front(), ' ');
    EXPECT_EQ(keyword_list.back(), ' ');
    EXPECT_EQ(keyword_list.find("  "), std::string_view::npos);
    std::vector<std::string> entries = probe_list_entries();
    EXPECT_EQ(entries.size(), 124u);  // CALL CHAIN twice
    for (const Keyword& k : keyword_table) {
        std::string probe(1, ' ');
        probe.append(k.name).push_back(' ');
        EXPECT_NE(keyword_list.find(probe), std::string_view::npos) << k.name;
    }
    for (const std::string& e : entries) EXPECT_NE(tokensuche(e), 0) << e;
}

TEST(Lookups, EveryKeywordGivesItsCode) {
    for (const Keyword& k : keyword_table) {
        EXPECT_EQ(istoken(k.name), k.code) << k.name;
        EXPECT_EQ(tokensuche(k.name), k.code) << k.name;
    }
}

TEST(Lookups, KnownCodes) {
    struct Case {
        const char* word;
        TokenCode code;
    } cases[] = {
        {"PRINT", 0xF097}, {"REM", 0xF1AB},    {"ZONE", 0xF0B4},     {"ABS", 0xF170},
        {"LOCK", 0xF1B5},  {"UNLOCK", 0xF1B6}, {"PROTOCOL", 0xE881}, {"PEEK", 0xF16F},
        {"PEEK#", 0xF16E}, {"DEG", 0xF165},    {"DEGREE", 0xF18C},   {"CALL", 0xF18A},
        {"CHAIN", 0xF0B2},
    };
    for (const Case& c : cases) EXPECT_EQ(istoken(c.word), c.code) << c.word;
}

TEST(Lookups, NonKeywordsGiveZero) {
    const char* words[] = {"print",  "PRIN",   "PRINTX", "",  "ABCDEFGHIJKLM", "ABCDEFGHIJKLMN",
                           "PRINT ", " PRINT", "PR INT", "E", "TOTAL"};
    for (const char* w : words) {
        EXPECT_EQ(istoken(w), 0) << '"' << w << '"';
        EXPECT_EQ(tokensuche(w), 0) << '"' << w << '"';
    }
    EXPECT_EQ(istoken(std::string_view("PRINT\0X", 7)), 0);
}

TEST(Lookups, AgreeOnRandomWords) {
    std::mt19937 rng(1500);
    const std::string alphabet = "ABCDEFGHIJKLMNOPRSTUVWXYZ$# ";
    std::vector<std::string> words = probe_list_entries();
    for (int n = 0; n < 20000; ++n) {
        std::string w(rng() % 16, ' ');
        for (char& c : w) c = alphabet[rng() % alphabet.size()];
        words.push_back(w);
        // Front pieces of keywords are the words the tokenizer asks about most.
        const Keyword& k = keyword_table[rng() % keyword_table.size()];
        words.emplace_back(k.name.substr(0, 1 + rng() % k.name.size()));
    }
    for (const std::string& w : words) EXPECT_EQ(istoken(w), tokensuche(w)) << w;
}

// The search the tokenizer would make with istoken alone: the word itself,
// then ever shorter front pieces of it down to two characters.
KeywordMatch front_keyword_by_probes(std::string_view word) {
    for (std::size_t length = word.size(); length >= 2; --length) {
        if (TokenCode code = istoken(word.substr(0, length))) return {code, length};
    }
    return {};
}

// Every keyword and every front piece of one, each alone and with text after
// it that may or may not make a longer keyword; and many seeded random words,
// a good share of them built from pieces of keywords run together.
std::vector<std::string> words_for_the_search() {
    std::vector<std::string> words = {"",       "print",     "PR INT",        "PRI\0NT"s,
                                      "REMARK", "\xE9PRINT", "ABCDEFGHIJKLMN"};
    const char* tails[] = {"", "X", "E", "#", "$", "1", " ", "=", "(", "REE", "TO", "\xF0"};
    for (const Keyword& k : keyword_table) {
        for (std::size_t n = 1; n <= k.name.size(); ++n) {
            for (const char* tail : tails) words.push_back(std::string(k.name.substr(0, n)) + tail);
        }
    }
    std::mt19937 rng(1500);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ$#0123456789 ,;()+-*/<>.\tabz\x80\xFF";
    for (int n = 0; n < 50000; ++n) {
        std::string w;
        for (std::size_t length = rng() % 24; w.size() < length;) {
            if (rng() % 3 == 0) {
                w += alphabet[rng() % alphabet.size()];
            } else {
                std::string_view k = keyword_table[rng() % keyword_table.size()].name;
                w += k.substr(0, 1 + rng() % k.size());
            }
        }
        words.push_back(w);
    }
    return words;
}

TEST(FrontKeyword, FindsWhatTheProbesFind) {
    for (const std::string& w : words_for_the_search()) {
        KeywordMatch fast = front_keyword(w);
        KeywordMatch probed = front_keyword_by_probes(w);
        ASSERT_EQ(fast.code, probed.code) << w;
        ASSERT_EQ(fast.length, probed.length) << w;
        // A keyword that takes the whole word is the word's own code.
        ASSERT_EQ(fast.length == w.size() ? fast.code : 0, istoken(w)) << w;
        // The form the tokenizer calls on its zero-terminated line buffer,
        // whose bytes past the terminator may hold anything.
        if (w.find('\0') == std::string::npos) {
            std::string terminated = w + '\0' + std::string(front_keyword_reads, 'S');
            KeywordMatch in_buffer = front_keyword(terminated.c_str());
            ASSERT_EQ(in_buffer.code, fast.code) << w;
            ASSERT_EQ(in_buffer.length, fast.length) << w;
        }
    }
}

TEST(FrontKeyword, EveryKeywordAloneIsItsOwnHit) {
    for (const Keyword& k : keyword_table) {
        KeywordMatch m = front_keyword(k.name);
        EXPECT_EQ(m.code, k.code) << k.name;
        EXPECT_EQ(m.length, k.name.size()) << k.name;
    }
    struct Case {
        const char* text;
        TokenCode code;
        std::size_t length;
    } cases[] = {
        {"DEGREE", 0xF18C, 6}, {"DEGRE", 0xF165, 3}, {"PEEK#5", 0xF16E, 5}, {"TOTAL", 0xF1B1, 2},
        {"REMARK", 0xF1AB, 3}, {"XTO", 0, 0},        {"P", 0, 0},           {"", 0, 0},
    };
    for (const Case& c : cases) {
        KeywordMatch m = front_keyword(std::string_view(c.text));
        EXPECT_EQ(m.code, c.code) << c.text;
        EXPECT_EQ(m.length, c.length) << c.text;
    }
}

TEST(KeywordName, ReturnsTheNameOfEveryCode) {
    for (const Keyword& k : keyword_table) EXPECT_EQ(keyword_name(k.code), k.name);
    EXPECT_EQ(keyword_name(0x4142), "");
}

TEST(ClrString, ZeroesExactlyTheFirstNBytes) {
    char buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    clr_string(buffer, 4);
    EXPECT_EQ(std::string(buffer, 6), "\0\0\0\0ef"s);
    char untouched[2] = {'x', 'y'};
    clr_string(untouched, 0);
    clr_string(untouched, -3);
    EXPECT_EQ(std::string(untouched, 2), "xy");
}

}  // namespace
}  // namespace quillet
