// Where the parts of a program lead: hover, definition, references, rename
// and each of its refusals, completion and the outline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"

namespace quillet::analysis {
namespace {

using test::describe;

// Places count lines and bytes from 0: {0, 10} falls inside the 100 of GOSUB 100, which covers
// bytes 9 to 12. The places and spans in the tests are counted against this text, so a character
// added here shifts them.
const std::string program =
    "10 GOSUB 100\n"
    "20 GOTO \"END\"\n"
    "30 IF A THEN 10\n"
    "100 PRINT \"SUB\":RETURN\n"
    "110 \"END\" STOP";

struct HoverCase {
    std::string text;
    Place at;
    std::optional<std::string> shown;
};

TEST(Navigation, Hover) {
    std::string long_remark = "10 REM " + std::string(40, 'x');
    // The record is two bytes of line number, the length 2C (44), then F1 AB, a blank, forty times
    // 78 and the closing 0D: 3 + 44 = 47 bytes. The hover shows 32 of them, these six and 26 of
    // the 78s, which leaves fourteen 78s and the 0D as the 15 more.
    std::string long_record_bytes = "00 0A 2C F1 AB 20";
    for (int k = 0; k < 26; ++k) long_record_bytes += " 78";
    // 107 characters, so that the hover over GOTO 20 has to cut the line at 80.
    std::string long_line = "20 REM " + std::string(100, 'y');
    // A keyword shows its code, a line's own number the record, a target the line it leads to.
    // Variables and strings that are no target show nothing, nor does a line whose number is
    // absent or too large. A missing target is reported by value, so 0099999 reads as 99999.
    const HoverCase cases[] = {
        {program, {0, 3}, "GOSUB \u2014 F1 94"},
        {program, {2, 4}, "IF \u2014 F1 96"},
        {program, {0, 0}, "line 10: 9 bytes in the image\n00 0A 06 F1 94 31 30 30 0D"},
        {program, {0, 10}, "100 PRINT \"SUB\":RETURN"},
        {program, {1, 9}, "110 \"END\" STOP"},
        {program, {2, 6}, std::nullopt},
        {program, {3, 12}, std::nullopt},
        {long_remark,
         {0, 1},
         "line 10: 47 bytes in the image\n" + long_record_bytes + " \u2026 (15 more)"},
        {"10 GOTO 20\n" + long_line, {0, 8}, long_line.substr(0, 80)},
        {"10 GOTO 500", {0, 9}, "there is no line 500"},
        {"10 GOTO 0099999", {0, 9}, "there is no line 99999"},
        {"10 GOTO 00", {0, 9}, "there is no line 0"},
        {"10 GOTO \"X\"", {0, 9}, "no line defines the label \"X\""},
        {"70000 PRINT", {0, 1}, std::nullopt},
        {"PRINT", {0, 1}, std::nullopt},
    };
    for (const HoverCase& c : cases)
        EXPECT_EQ(Document(c.text).hover(c.at), c.shown) << c.text << " at " << c.at.byte;
}

std::optional<std::string> span_text(std::optional<Span> span) {
    if (!span) return std::nullopt;
    return describe(*span);
}

// Keeps the order, so the tests also fix the order in which references are returned.
std::vector<std::string> spans_text(const std::vector<Span>& spans) {
    std::vector<std::string> out;
    for (const Span& s : spans) out.push_back(describe(s));
    return out;
}

TEST(Navigation, DefinitionAndReferences) {
    Document doc(program);
    EXPECT_EQ(span_text(doc.definition({0, 9})), "3:0-3:22");
    EXPECT_EQ(span_text(doc.definition({1, 12})), "4:0-4:14");
    EXPECT_EQ(span_text(doc.definition({2, 13})), "0:0-0:12");
    EXPECT_EQ(span_text(doc.definition({0, 3})), std::nullopt);
    // Where the hover has a message for a missing line, the definition is simply empty.
    EXPECT_EQ(span_text(Document("10 GOTO 20").definition({0, 8})), std::nullopt);

    // Asking at the line's own number or at a target that names it gives the same list, and the
    // list leaves out the line's own number.
    EXPECT_EQ(spans_text(doc.references({3, 0})), std::vector<std::string>{"0:9-0:12"});
    EXPECT_EQ(spans_text(doc.references({0, 10})), std::vector<std::string>{"0:9-0:12"});
    EXPECT_EQ(spans_text(doc.references({0, 1})), std::vector<std::string>{"2:13-2:15"});
    EXPECT_EQ(spans_text(doc.references({4, 2})), std::vector<std::string>{"1:8-1:13"});
    EXPECT_TRUE(doc.references({2, 0}).empty());
    EXPECT_TRUE(doc.references({0, 4}).empty());

    Document several("10 GOTO 30:GOSUB 30\n20 ON X GOTO 10,30\n30 RUN 30");
    EXPECT_EQ(spans_text(several.references({2, 0})),
              (std::vector<std::string>{"0:8-0:10", "0:17-0:19", "1:16-1:18", "2:7-2:9"}));
}

TEST(Navigation, RenameRange) {
    Document doc(program);
    // Only the digits under the place are covered, not the whole line that a definition gives.
    EXPECT_EQ(span_text(doc.rename_range({3, 1})), "3:0-3:3");
    EXPECT_EQ(span_text(doc.rename_range({0, 10})), "0:9-0:12");
    EXPECT_EQ(span_text(doc.rename_range({2, 13})), "2:13-2:15");
    EXPECT_EQ(span_text(doc.rename_range({0, 3})), std::nullopt);
    EXPECT_EQ(span_text(doc.rename_range({1, 9})), std::nullopt);  // a label
    EXPECT_EQ(span_text(Document("10 GOTO 20").rename_range({0, 8})), std::nullopt);
}

// Gives the edited text or the refusal as one string. The edits are positions in the text the
// Document was made from, so they are applied to that same text.
std::string renamed(const std::string& text, Place at, const std::string& number) {
    auto result = Document(text).rename(at, number);
    if (const Refusal* refused = std::get_if<Refusal>(&result))
        return "refused: " + refused->message;
    return test::apply(text, std::get<std::vector<TextEdit>>(result));
}

TEST(Navigation, RenameGivesTheLineItsNumberAndEveryReferenceFollows) {
    const std::string expected =
        "10 GOSUB 50\n"
        "20 GOTO \"END\"\n"
        "30 IF A THEN 10\n"
        "50 PRINT \"SUB\":RETURN\n"
        "110 \"END\" STOP";
    EXPECT_EQ(renamed(program, {3, 0}, "50"), expected);
    EXPECT_EQ(renamed(program, {0, 10}, "050"), expected);
    // A line's own number does not count as one that exists already.
    EXPECT_EQ(renamed(program, {3, 0}, "100"), program);
    EXPECT_EQ(renamed("10 GOTO 20:GOSUB 20\r\n20 RUN 20\r\n", {1, 0}, "15"),
              "10 GOTO 15:GOSUB 15\r\n15 RUN 15\r\n");
}

TEST(Navigation, RenameRefused) {
    std::string refs = "60000 GOTO 1";
    for (int k = 0; k < 119; ++k) refs += ",1";
    ASSERT_EQ(refs.size(), 250u);
    struct Refused {
        std::string text;
        Place at;
        std::string number;
        std::string message;
    };
    const Refused cases[] = {
        {program, {3, 0}, "abc", "abc is not a line number from 1 to 65279"},
        {program, {3, 0}, "0", "0 is not a line number from 1 to 65279"},
        {program, {3, 0}, "65280", "65280 is not a line number from 1 to 65279"},
        {program, {3, 0}, "1e3", "1e3 is not a line number from 1 to 65279"},
        // A line number is typed as quillet-renum's options are: five
        // characters at the most.
        {program, {3, 0}, "000050", "000050 is not a line number from 1 to 65279"},
        {program, {3, 0}, "000000050", "000000050 is not a line number from 1 to 65279"},
        {program, {3, 0}, "30", "line 30 exists already"},
        {program, {3, 0}, "25", "25 is not above line 30 before it"},
        {program, {3, 0}, "120", "120 is not below line 110 after it"},
        {program, {0, 10}, "110", "line 110 exists already"},
        // What quillet-renum refuses, in its own words.
        {"1 A=1\n" + refs,
         {0, 0},
         "50000",
         "line 60000 would be 730 characters long, more than 255"},
        {"10 A\n5 GOTO 10\n20 B", {2, 0}, "30", "line 5 is not above line 10 before it"},
    };
    for (const Refused& c : cases)
        EXPECT_EQ(renamed(c.text, c.at, c.number), "refused: " + c.message) << c.number;
}

std::vector<std::string> completions(const std::string& text, Place at) {
    std::vector<std::string> out;
    for (const Completion& c : Document(text).complete(at)) out.push_back(c.label + " " + c.detail);
    return out;
}

TEST(Navigation, CompleteTheNextFreeNumberOnAnEmptyLine) {
    const std::string text = "10 A\n\n20 B\n  \n40 C\n41 D\n\n42 E\n";
    EXPECT_EQ(completions(text, {1, 0}), std::vector<std::string>{"15 the next free line number"});
    EXPECT_EQ(completions(text, {3, 2}), std::vector<std::string>{"30 the next free line number"});
    EXPECT_TRUE(completions(text, {6, 0}).empty());
    EXPECT_EQ(completions(text, {8, 0}), std::vector<std::string>{"52 the next free line number"});
    EXPECT_EQ(completions("\n10 A", {0, 0}),
              std::vector<std::string>{"5 the next free line number"});
    EXPECT_EQ(completions("65279 A\n", {1, 0}), std::vector<std::string>{});
}

TEST(Navigation, CompleteKeywordsAndLineNumbers) {
    EXPECT_EQ(completions("10 PR", {0, 5}),
              (std::vector<std::string>{"PRINT F0 97", "PROTOCOL E8 81"}));
    EXPECT_EQ(completions("10 A=le", {0, 7}),
              (std::vector<std::string>{"LEFT$ F1 7A", "LEN F1 64", "LET F1 98"}));
    EXPECT_EQ(completions("10 PRINT \"PR", {0, 12}), std::vector<std::string>{});
    EXPECT_EQ(completions("10 PRINT \"PR\"", {0, 11}), std::vector<std::string>{});
    EXPECT_EQ(completions("10 REM PR", {0, 9}), std::vector<std::string>{});
    EXPECT_EQ(completions("1", {0, 1}), std::vector<std::string>{});

    const std::string lines = "\n20 PRINT \"X\"\n30    REM " + std::string(60, 'z') + "\n20 B";
    const std::vector<std::string> numbers = {"20 PRINT \"X\"", "30 REM " + std::string(36, 'z')};
    for (const char* typed : {"10 GOTO ", "10 GOTO 2", "10 ON X GOSUB 20,", "10 IF A THEN ",
                              "10 RESTORE ", "10 LLIST 20,"}) {
        std::string text = typed + lines;
        // The line being typed is offered as well; typed + 3 skips its number and blank. A digit
        // already typed, as in GOTO 2, does not narrow the list.
        std::vector<std::string> expected = {"10 " + std::string(typed + 3)};
        expected.insert(expected.end(), numbers.begin(), numbers.end());
        EXPECT_EQ(completions(text, {0, std::string(typed).size()}), expected) << typed;
    }
    // Letters after the keyword are a name being typed, not a number.
    EXPECT_EQ(completions("10 GOTO A", {0, 9}).front(), "ABS F1 70");
}

TEST(Navigation, SymbolsAreLabelsAndTheLinesAGosubCalls) {
    std::vector<std::string> symbols;
    for (const Symbol& s : Document(program + "\n120 GOSUB 110:GOTO 30").symbols())
        symbols.push_back(s.name + " " + describe(s.span));
    EXPECT_EQ(symbols, (std::vector<std::string>{"line 100 3:0-3:22", "END 4:0-4:14"}));
}

}  // namespace
}  // namespace quillet::analysis
