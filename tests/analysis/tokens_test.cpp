// The parts of a line as the converter's scan takes them: keywords run
// together, targets, strings, remarks, and the letters left over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"

namespace quillet::analysis {
namespace {

using test::describe;

struct Case {
    std::string text;
    std::vector<std::string> tokens;
};

TEST(Tokens, WhatTheScanTakesEachPartFor) {
    const Case cases[] = {
        {"10 IFA=BTHEN 20",
         {"0:0-2 line_number", "0:3-5 keyword", "0:5-6 variable", "0:7-8 variable",
          "0:8-12 keyword", "0:13-15 number"}},
        // TOTAL holds TO: a keyword, and TAL is left as letters.
        {"10 FOR I=1 TO TOTAL",
         {"0:0-2 line_number", "0:3-6 keyword", "0:7-8 variable", "0:11-13 keyword",
          "0:14-16 keyword", "0:16-19 variable"}},
        {"10 A$=CHR$ 65:PRINT \"HI\";X1:REM SEE",
         {"0:0-2 line_number", "0:3-5 variable", "0:6-10 keyword", "0:14-19 keyword",
          "0:20-24 string", "0:25-26 variable", "0:28-35 comment"}},
        {"  010 goto 100", {"0:2-5 line_number", "0:6-10 keyword", "0:11-14 number"}},
        {"10 ON X GOTO 100,A,300",
         {"0:0-2 line_number", "0:3-5 keyword", "0:6-7 variable", "0:8-12 keyword",
          "0:13-16 number", "0:17-18 variable", "0:19-22 number"}},
        {"10 REMinder", {"0:0-2 line_number", "0:3-11 comment"}},
        {"10 GOTO \"END\":\"A",
         {"0:0-2 line_number", "0:3-7 keyword", "0:8-13 string", "0:14-16 string"}},
        {"PRINT A", {}},
        {"0 PRINT A", {}},
        {std::string("10 A\0B", 6), {"0:0-2 line_number"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(Document(c.text).tokens(0, 1)), c.tokens) << c.text;
}

TEST(Tokens, OfTheLinesAskedFor) {
    Document doc("10 A\n20 B=1\n30 C\n");
    EXPECT_EQ(describe(doc.tokens(1, 2)),
              (std::vector<std::string>{"1:0-2 line_number", "1:3-4 variable"}));
    EXPECT_EQ(doc.tokens(0, 100).size(), 6u);
    EXPECT_TRUE(doc.tokens(3, 100).empty());
    // A zero byte refuses the line before its statement is scanned; a line
    // too long is taken as far as quillet reads.
    Document refused(std::string("10 A\0B\n20 ", 10) + std::string(300, 'B'));
    EXPECT_EQ(
        describe(refused.tokens(0, 2)),
        (std::vector<std::string>{"0:0-2 line_number", "1:0-2 line_number", "1:3-255 variable"}));
}

}  // namespace
}  // namespace quillet::analysis
