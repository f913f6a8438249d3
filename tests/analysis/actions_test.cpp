// The actions a line offers, one refused as quillet-renum refuses it, and
// the layout of a whole program, which converts into what the program
// converted into.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"
#include "line_conversion/line_state.h"
#include "list/source_generator.h"
#include "test_support.h"

namespace quillet::analysis {
namespace {

using quillet::test::printable;

// Each action as its title and the text its edits make, or why it is
// refused: its edits, asked for, are refused for that same reason.
std::vector<std::string> actions_of(const Document& doc, Span span) {
    std::vector<std::string> out;
    for (const CodeAction& a : doc.actions(span)) {
        auto edits = doc.action_edits(a.change);
        if (!a.disabled_reason.empty()) {
            const Refusal* refused = std::get_if<Refusal>(&edits);
            EXPECT_TRUE(refused != nullptr && refused->message == a.disabled_reason) << a.title;
            out.push_back(a.title + ": refused: " + a.disabled_reason);
        } else {
            out.push_back(a.title + ": " +
                          test::apply(doc.text(), std::get<std::vector<TextEdit>>(edits)));
        }
    }
    return out;
}

std::vector<std::string> actions_of(const std::string& text, Span span) {
    return actions_of(Document(text), span);
}

TEST(Actions, RenumberAndExpandInTheLineAndEverywhere) {
    const std::string text = "5 P.A:GOTO 17\n17 N.I\n21 A=1:GOSUB 5";
    EXPECT_EQ(actions_of(text, {{0, 2}, {0, 2}}),
              (std::vector<std::string>{
                  "Renumber the program: 10 P.A:GOTO 20\n20 N.I\n30 A=1:GOSUB 10",
                  "Renumber from this line: 5 P.A:GOTO 15\n15 N.I\n25 A=1:GOSUB 5",
                  "Expand the machine's abbreviations: 5 PRINTA:GOTO 17\n17 N.I\n21 A=1:GOSUB 5",
                  "Expand the machine's abbreviations: 5 PRINTA:GOTO 17\n17 NEXTI\n21 A=1:GOSUB 5",
              }));
    // From the second line the lines from it on move; a line without an
    // abbreviation offers the expansion of the others alone, and no
    // renumbering from it, which would change nothing.
    EXPECT_EQ(actions_of(text, {{1, 0}, {1, 0}}),
              (std::vector<std::string>{
                  "Renumber the program: 10 P.A:GOTO 20\n20 N.I\n30 A=1:GOSUB 10",
                  "Renumber from this line: 5 P.A:GOTO 17\n17 N.I\n27 A=1:GOSUB 5",
                  "Expand the machine's abbreviations: 5 P.A:GOTO 17\n17 NEXTI\n21 A=1:GOSUB 5",
                  "Expand the machine's abbreviations: 5 PRINTA:GOTO 17\n17 NEXTI\n21 A=1:GOSUB 5",
              }));
    EXPECT_EQ(actions_of(text, {{2, 0}, {2, 0}}),
              (std::vector<std::string>{
                  "Renumber the program: 10 P.A:GOTO 20\n20 N.I\n30 A=1:GOSUB 10",
                  "Expand the machine's abbreviations: 5 PRINTA:GOTO 17\n17 NEXTI\n21 A=1:GOSUB 5",
              }));
    // A span over both lines that have them: the two expansions are one.
    EXPECT_EQ(actions_of(text, {{0, 0}, {1, 3}}).size(), 3u);
}

TEST(Actions, NothingThatChangesNothing) {
    EXPECT_EQ(actions_of("10 A\n20 GOTO 10\nPRINT", {{2, 0}, {2, 0}}), std::vector<std::string>{});
    EXPECT_EQ(actions_of("10 A\n20 GOTO 10", {{1, 0}, {1, 0}}), std::vector<std::string>{});
}

TEST(Actions, ARenumberingQuilletRenumRefusesIsOfferedDisabled) {
    std::string grows = "1 GOTO 1";
    for (int k = 0; k < 123; ++k) grows += ",1";
    ASSERT_EQ(grows.size(), 254u);
    EXPECT_EQ(actions_of(grows, {}),
              (std::vector<std::string>{
                  "Renumber the program: refused: line 1 would be 379 characters long as line "
                  "10, more than 255"}));
    EXPECT_EQ(actions_of("20 A\n10 B", {}),
              (std::vector<std::string>{
                  "Renumber the program: refused: line 10 is not above line 20 before it",
                  "Renumber from this line: refused: line 10 is not above line 20 before it"}));
}

// What the actions are and what they make follows each edit of the text:
// nothing of an earlier text is kept for them. Asked again, they are the
// same.
TEST(Actions, AfterAnEditThoseOfTheNewText) {
    Document doc("10 GOTO 20\n20 P.\n");
    const Span at_line_20 = {{1, 0}, {1, 0}};
    const std::vector<std::string> unchanged = {
        "Expand the machine's abbreviations: 10 GOTO 20\n20 PRINT\n"};
    EXPECT_EQ(actions_of(doc, at_line_20), unchanged)
        << "the numbers are as renumbering gives them";
    EXPECT_EQ(actions_of(doc, at_line_20), unchanged);
    doc.edit({{1, 0}, {1, 2}}, "25");
    EXPECT_EQ(actions_of(doc, at_line_20),
              (std::vector<std::string>{
                  "Renumber the program: 10 GOTO 20\n20 P.\n",
                  "Expand the machine's abbreviations: 10 GOTO 20\n25 PRINT\n",
              }));
    // 255 characters as line 1, 256 as line 10.
    doc.edit({{0, 0}, {0, 10}}, "1 A$=\"" + std::string(240, 'x') + "\":GOTO 25");
    EXPECT_EQ(actions_of(doc, at_line_20),
              (std::vector<std::string>{
                  "Renumber the program: refused: line 1 would be 256 characters long as line "
                  "10, more than 255",
                  "Expand the machine's abbreviations: " + doc.text().substr(0, 256) + "25 PRINT\n",
              }));
}

std::string formatted(const std::string& text) {
    return test::apply(text, Document(text).format());
}

TEST(Formatting, EachLineThatConvertsInTheMachinesLayout) {
    EXPECT_EQ(formatted("10 for i=1to 9:print i:next i\r\n"
                        "20 rem keep\r\n"
                        "PRINT 5\r"
                        " 30 GOTO  10\n"
                        "70000 A\n"
                        "40 a=1\x1A"
                        "50 b=2"),
              "   10 FOR I=1TO 9:PRINT I:NEXT I\r\n"
              "   20 REM keep\r\n"
              "PRINT 5\r"
              "   30 GOTO 10\n"
              "70000 A\n"
              "   40 A=1\x1A"
              "50 b=2");
    EXPECT_TRUE(Document("   10 PRINT A\n").format().empty());
}

// Converting the formatted text gives what converting the text gave: the
// same records, and for a program quillet refuses partway the same
// records before the refused line and the same refusal.
void expect_same_conversion(const std::string& name, const std::string& text) {
    std::string after = formatted(text);
    EXPECT_NE(after, text) << name << ": nothing to lay out";
    std::vector<std::string> before_records = test::converted(text);
    EXPECT_EQ(test::converted(after), before_records) << name << "\n" << printable(after);
    EXPECT_GT(before_records.size(), 3u) << name;
}

std::string example() {
    std::ifstream in(QUILLET_EXAMPLES "/biorhythm.bas", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of any statement the tokenizer's rules can give, with every kind
// of line end and some lines quillet leaves out.
std::string generated(std::uint32_t seed, bool refused_partway) {
    list::test::SourceGenerator gen(seed);
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::string text;
    for (unsigned line = 1; line <= 200; ++line) {
        std::string number = std::to_string(line * 10);
        if (refused_partway && line == 150) number = "5";
        if (gen.below(20) == 0) text += "  REM no number" + std::string(ends[gen.below(3)]);
        text += number + std::string(gen.below(2), ' ');
        text += gen.statement(max_line_chars - number.size() - 1) + ends[gen.below(3)];
    }
    return text;
}

TEST(Formatting, ConvertsIntoWhatTheTextConvertedInto) {
    expect_same_conversion("biorhythm.bas", example());
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        expect_same_conversion("generated " + std::to_string(seed), generated(seed, false));
        expect_same_conversion("refused partway " + std::to_string(seed), generated(seed, true));
    }
    expect_same_conversion("a line too long",
                           "10 print 1\n20 print 2\n30 print 3\n40 print 4\n50 " +
                               std::string(300, 'A') + "\n60 print 6");
}

}  // namespace
}  // namespace quillet::analysis
