#include "line_conversion/tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "line_conversion/line_framing.h"
#include "reference/probe_tokenizer.h"
#include "statement_cases.h"
#include "test_support.h"
#include "tools/keywords.h"

namespace quillet {
namespace {

using test::Bytes;
using test::hex;

// The body of line 10's record for a statement text, without header and terminator.
Bytes body_of(const std::string& statement) {
    LineState st;
    LineResult r = convert_line(st, "10 " + statement + "\n");
    EXPECT_EQ(r.outcome, LineOutcome::record) << statement;
    if (r.outcome != LineOutcome::record) return {};
    EXPECT_EQ(r.record.back(), 0x0D);
    EXPECT_EQ(st.string_auf, 0);
    return Bytes(r.record.begin() + 3, r.record.end() - 1);
}

class StatementBody : public testing::TestWithParam<test::StatementCase> {};

TEST_P(StatementBody, IsTokenizedAsItMustBe) {
    EXPECT_EQ(body_of(GetParam().statement), hex(GetParam().body)) << GetParam().statement;
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementBody, testing::ValuesIn(test::statement_cases()),
                         [](const testing::TestParamInfo<test::StatementCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(Tokenizer, StatementRightAfterTheNumber) {
    // The word begins with the statement, though no blank stands before it.
    struct LineCase {
        const char* line;
        const char* record;
    } cases[] = {
        {"10REM Hi\n", "00 0A 06 F1 AB 20 48 69 0D"},
        {"10REMx\n", "00 0A 04 F1 AB 58 0D"},
        {"10PRINTREM Hi\n", "00 0A 08 F0 97 F1 AB 20 48 49 0D"},
    };
    for (const LineCase& c : cases) {
        LineState st;
        LineResult r = convert_line(st, c.line);
        ASSERT_EQ(r.outcome, LineOutcome::record) << c.line;
        EXPECT_EQ(Bytes(r.record.begin(), r.record.end()), hex(c.record)) << c.line;
    }
}

TEST(Tokenizer, WordLongerThanEightyCharactersIsSplitLikeAShortOne) {
    // No keyword hides in a run of X, so a long word comes out as it stands,
    // and a keyword at its end is still found.
    std::string word(200, 'X');
    Bytes expected(200, 'X');
    EXPECT_EQ(body_of(word), expected);
    Bytes with_keyword = expected;
    with_keyword.push_back(0xF0);
    with_keyword.push_back(0x97);
    EXPECT_EQ(body_of(word + "PRINT"), with_keyword);
}

TEST(Tokenizer, NoCharacterIsLostOrReordered) {
    // A word of many characters without a keyword comes out as it went in.
    std::string word = "XYZ0123456789QWX()+-*/,;<>.Q";
    EXPECT_EQ(body_of(word), Bytes(word.begin(), word.end()));
}

// Seeded random statement lines of up to 255 characters: keywords and front
// pieces of them run together with names, digits, stop characters, strings
// (some left open), remarks in all their forms, lower case and high bytes.
// Every fourth line is dense, with hardly a keyword, a blank or a remark, so
// that its body ends near the record limit, on either side of it.
std::vector<std::string> random_lines() {
    std::vector<std::string> lines;
    std::mt19937 rng(65279);
    const char* pieces[] = {
        "REM", "rem", "REM ", "X",    "A1", "TOTAL", "\"",     "\"Hello\"", ":",      "=",
        " ",   "  ",  "\t",   "\xE9", "a$", "0",     "12",     "(",         ")",      ";",
        ",",   "+",   "#",    "$",    "<>", ".",     "UNLOCK", "PROTOCOL",  "DEGREE", "PEEK#"};
    const char* dense[] = {"X", "A1",   "12", "\"Hello\"", "\"", ";", "(",
                           ")", "\xE9", "a$", ":",         "=",  "TO"};
    for (int n = 0; n < 4000; ++n) {
        bool is_dense = n % 4 == 0;
        bool line_feed = rng() % 4 != 0;  // it counts among the 255 characters
        std::string line = is_dense ? "1X" : std::to_string(1 + rng() % 9999);
        if (!is_dense && rng() % 4 != 0) line += ' ';
        std::size_t length = std::min<std::size_t>(is_dense ? 251 + rng() % 5 : rng() % 256,
                                                   max_line_chars - line_feed);
        while (line.size() < length) {
            if (is_dense) {
                line += dense[rng() % std::size(dense)];
            } else if (rng() % 2 == 0) {
                line += pieces[rng() % std::size(pieces)];
            } else {
                std::string_view k = keyword_table[rng() % keyword_table.size()].name;
                line += k.substr(0, 1 + rng() % k.size());
            }
        }
        line.resize(std::min(line.size(), length));
        lines.push_back(line_feed ? line + "\n" : line);
    }
    return lines;
}

TEST(Tokenizer, ScanGivesTheRecordsOfPassesWithProbes) {
    std::vector<std::string> lines = random_lines();
    for (const char* documented : {"XREM hello World", "REMarkable Thing", "REM\"x", "GOTOREM a:b",
                                   "AREMb c", "UNLOCK", "DEGRE", "TOTAL", "XTO", "IFA"})
        lines.push_back(std::string("10 ") + documented + "\n");
    int records = 0;
    int too_long = 0;
    for (const std::string& line : lines) {
        LineState fast;
        LineState probed;
        LineResult a = convert_line(fast, line);
        LineResult b = reference::convert_line_by_probes(probed, line);
        ASSERT_EQ(a.outcome, b.outcome) << line;
        ASSERT_EQ(Bytes(a.record.begin(), a.record.end()), Bytes(b.record.begin(), b.record.end()))
            << line;
        records += a.outcome == LineOutcome::record;
        too_long += a.outcome == LineOutcome::record_too_long;
    }
    // The lines reach both outcomes often, or the comparison proves little.
    EXPECT_GT(records, 1000);
    EXPECT_GT(too_long, 100);
}

// A statement of 254 characters that each take a byte: the scan stops where
// the body is full, and the line is refused.
TEST(Tokenizer, StopsAtTheBodyLimit) {
    LineState st;
    LineResult r = convert_line(st, "1" + std::string(254, 'X'));
    EXPECT_EQ(r.outcome, LineOutcome::record_too_long);
    EXPECT_TRUE(st.record_full);
    EXPECT_EQ(st.i_out_line, record_header_bytes + max_body_bytes);
}

}  // namespace
}  // namespace quillet
