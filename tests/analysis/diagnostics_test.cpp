// The diagnostics of a document: one row per code with its range and
// message, every wrong line of a program judged, where quillet stops
// reading, and a text read as quillet reads a file.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis_support.h"
#include "platform/text_reader.h"
#include "test_support.h"

namespace quillet::analysis {
namespace {

using quillet::test::printable;
using test::describe;
using test::diagnostics_of;

// A row gives the text of a whole document and the complete list of what `describe` makes of its
// diagnostics. The lists are compared as vectors, so a missing, an additional or a misplaced
// diagnostic fails the row, and an empty list means the text must give none.
struct Case {
    const char* name;
    // A `std::string` and not a `const char*`, since some rows hold zero bytes. Those rows build
    // the string from a count or an explicit length; a plain literal would end at its first zero.
    std::string text;
    std::vector<std::string> diagnostics;
};

TEST(Diagnostics, EachCodeWithItsRangeAndMessage) {
    // Ranges are line:begin-end, counted from 0 with the end left out: in `10 GOSUB 1 00` the
    // target starts at byte 9 and ends before byte 13, its blank included. Limits are tried from
    // both sides, 255 characters passing and 300 not. The row that fills the record has 3 + 251 =
    // 254 characters, short enough as text, so only the tokenized size refuses it.
    const Case cases[] = {
        {"a number not above the one before",
         "20 A=1\n10 B=2\n",
         {"1:0-2 error line-order line number 10 is not above 20, the line before it"}},
        {"the same number twice",
         "20 A\n0020 B",
         {"1:0-4 error line-order line number 20 is not above 20, the line before it"}},
        {"a number above 65279",
         "70000 A=1",
         {"0:0-5 error line-range line number 70000 is above 65279"}},
        {"leading zeros and blanks before it",
         "  0070000 A",
         {"0:2-9 error line-range line number 70000 is above 65279"}},
        {"more digits than any value holds",
         "123456789012 A",
         {"0:0-12 error line-range line number 123456789012 is above 65279"}},
        {"a line longer than quillet reads",
         "10 " + std::string(297, 'A'),
         {"0:255-300 error line-too-long the line is 300 characters long; quillet reads 255"}},
        {"a line of 255 characters", "10 " + std::string(252, 'A'), {}},
        // A line with a zero byte and no line number before the first one
        // is left out at any length, as zero padding is.
        {"zero padding longer than quillet reads",
         "10 A\n" + std::string(300, '\0'),
         {"1:0-300 warning not-converted no line number: quillet leaves this line out"}},
        {"a zero byte after 300 letters",
         std::string(300, 'A') + '\0',
         {"0:0-301 warning not-converted no line number: quillet leaves this line out"}},
        {"zero padding after the number 0",
         "0" + std::string(300, '\0'),
         {"0:0-301 warning not-converted line number 0: quillet leaves this line out"}},
        {"zero padding after a line number is too long",
         "20" + std::string(300, '\0'),
         {"0:255-302 error line-too-long the line is 302 characters long; quillet reads 255"}},
        {"a number past the first 255 characters, before the zeros",
         std::string(260, ' ') + "20" + std::string(300, '\0'),
         {"0:255-562 error line-too-long the line is 562 characters long; quillet reads 255"}},
        {"a string that fills the record, and its closing quote does not fit",
         "1 \"" + std::string(251, 'A'),
         {"0:2-254 error record-too-long line 1 is more than 252 bytes tokenized",
          "0:2-254 information open-string the string is not closed; quillet closes it at the "
          "line end"}},
        {"a zero byte",
         std::string("10 A\0B", 6),
         {"0:4-5 error zero-byte a zero byte in line 10"}},
        {"no line number",
         "PRINT 5",
         {"0:0-7 warning not-converted no line number: quillet leaves this line out"}},
        {"the number 0",
         "00 A",
         {"0:0-4 warning not-converted line number 0: quillet leaves this line out"}},
        {"blanks and tabs are no line", "10 A\n \t \n\n20 B", {}},
        {"a target to a missing line",
         "10 GOTO 20",
         {"0:8-10 warning missing-line there is no line 20"}},
        {"a target with blanks between its digits",
         "10 GOSUB 1 00",
         {"0:9-13 warning missing-line there is no line 100"}},
        {"a target above every line number",
         "10 GOTO 000070000",
         {"0:8-17 warning missing-line there is no line 70000"}},
        {"a target to a line that is there", "10 GOTO 10", {}},
        {"a line with an error is still there",
         std::string("10 GOTO 20\n20 A\0", 16),
         {"1:4-5 error zero-byte a zero byte in line 20"}},
        {"a label no line defines",
         "10 GOTO \"X\"",
         {"0:8-11 warning undefined-label no line defines the label \"X\""}},
        {"a label a line defines", "10 \"X\":A=1\n20 GOTO \"X\"", {}},
        {"a string after a colon defines no label",
         "10 :\"X\"\n20 GOTO \"X\"",
         {"1:8-11 warning undefined-label no line defines the label \"X\""}},
        {"a computed target",
         "10 GOTO N*10",
         {"0:8-12 information computed-target a computed target: renumbering cannot follow it"}},
        {"an open string",
         "10 PRINT \"AB",
         {"0:9-12 information open-string the string is not closed; quillet closes it at the "
          "line end"}},
        {"a tab, not in a string, a remark or before the number",
         "\t10\tA=\"\t\":REM\t",
         {"0:3-4 information tab a tab: quillet stores it as byte 09"}},
        {"an abbreviation",
         "10 P.5",
         {"0:3-5 information abbreviation the machine reads P. as PRINT; quillet stores the "
          "letters and the period"}},
        {"an abbreviation with a blank inside",
         "10 GOS . 100",
         {"0:3-8 information abbreviation the machine reads GOS . as GOSUB; quillet stores the "
          "letters and the period"}},
    };
    // `EXPECT_EQ` lets the loop go on after a failed row, and the row's name in the output tells
    // which one it was.
    for (const Case& c : cases) EXPECT_EQ(diagnostics_of(c.text), c.diagnostics) << c.name;
}

// Each line against the numbered line just before it, wrong or not: one
// line out of place gives one error, and every wrong line its own.
TEST(Diagnostics, EveryWrongLineOfAProgram) {
    std::string text = "10 A=1\n5 B=2\n20 C=3\n15 GOTO 99\n70000 X\n30 Y\nPRINT\n40 \"A" +
                       std::string(1, '\0') + "B\"\n50 GOTO 5\n";
    // 20 is held against the misplaced 5 and passes; 30 is held against 70000, though that number
    // is itself refused. `PRINT` has no number and is skipped, so 40 is held against 30. `GOTO 5`
    // gives no warning, because a line out of order still counts as a target.
    EXPECT_EQ(diagnostics_of(text),
              (std::vector<std::string>{
                  "1:0-1 error line-order line number 5 is not above 10, the line before it",
                  "3:0-2 error line-order line number 15 is not above 20, the line before it",
                  "3:8-10 warning missing-line there is no line 99",
                  "4:0-5 error line-range line number 70000 is above 65279",
                  "5:0-2 error line-order line number 30 is not above 70000, the line before it",
                  "6:0-5 warning not-converted no line number: quillet leaves this line out",
                  "7:5-6 error zero-byte a zero byte in line 40",
              }));
}

TEST(Diagnostics, QuilletStopsReadingAtCtrlZ) {
    const Case cases[] = {
        {"in a line: the rest of it and the lines after are not read",
         "10 A=1\n20 PR\x1AINT\n5 GOTO 99\n",
         {"1:5-6 information ctrl-z quillet stops reading here"}},
        {"in a string, which the line end then closes",
         "10 PRINT \"A\x1A"
         "B\"",
         {"0:9-11 information open-string the string is not closed; quillet closes it at the "
          "line end",
          "0:11-12 information ctrl-z quillet stops reading here"}},
        {"before a line: its number is no target",
         "10 GOTO 20\n\x1A"
         "20 A",
         {"0:8-10 warning missing-line there is no line 20",
          "1:0-1 information ctrl-z quillet stops reading here"}},
        {"the second one is past where reading stopped",
         "10 A\x1A\n\x1A",
         {"0:4-5 information ctrl-z quillet stops reading here"}},
    };
    for (const Case& c : cases) EXPECT_EQ(diagnostics_of(c.text), c.diagnostics) << c.name;

    Document doc("10 A=1\n20 PR\x1AINT\n5 GOTO 99\n");
    EXPECT_EQ(describe(doc.tokens(0, 4)),
              (std::vector<std::string>{"0:0-2 line_number", "0:3-4 variable", "1:0-2 line_number",
                                        "1:3-5 variable"}));
    // Byte 8 of the third line lies inside the target 99, on a line past the mark.
    EXPECT_FALSE(doc.definition({2, 8}));
    EXPECT_TRUE(doc.symbols().empty());
}

TEST(Diagnostics, LineEndsOfEveryKind) {
    // Three kinds of line end and a last line without one. If CR LF counted as two ends there
    // would be five lines, and the ranges below would name later ones.
    Document doc("10 A\r\n20 GOTO 9\r30 B\n40 GOTO 8");
    ASSERT_EQ(doc.line_count(), 4u);
    EXPECT_EQ(doc.line(1), "20 GOTO 9");
    EXPECT_EQ(doc.line(2), "30 B");
    EXPECT_EQ(describe(doc.diagnostics()),
              (std::vector<std::string>{"1:8-9 warning missing-line there is no line 9",
                                        "3:8-9 warning missing-line there is no line 8"}));
}

// The lines of a document are the lines quillet's reader takes from the
// same bytes, whatever their line ends.
TEST(Diagnostics, LinesAreTheReadersLines) {
    // Pieces also meet to form line ends: `\r` followed by `\n` becomes one CR LF, while `\n\r` is
    // a line feed and then a lone CR unless another `\n` follows. None holds a Ctrl-Z, which would
    // stop the reader while the document keeps its later lines.
    const char* const pieces[] = {"10 A", "B", " ", "\t", "\r", "\n", "\r\n", "\n\r", "\"", "7"};
    // The seed is fixed, so each run tries the same 300 texts and a failure can be repeated.
    std::mt19937 random(1500);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // From 0 to 11 pieces of at most 4 characters, so a text has at most 44 and no line comes
        // near the reader's limit. With 0 pieces the empty text is tried too.
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        platform::TextReader reader;
        reader.attach(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        std::vector<std::string> read;
        char buffer[max_line_chars + 1];
        // Any result but a line ends the loop, a refusal as well; lines the reader did not reach
        // would then be missing from `read` and fail the comparison below.
        for (SourceLine line; reader.next_line(buffer, max_line_chars, line) == SourceRead::line;) {
            // The reader may leave a line feed at the end of a line's text, where the document's
            // lines have none. One is taken off, and the rest is copied before `buffer` is used
            // for the next line.
            std::string_view t = line.text;
            if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
            read.emplace_back(t);
        }
        Document doc(text);
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < doc.line_count(); ++k) lines.emplace_back(doc.line(k));
        // The editor's last line is one the reader never gets to, when a
        // line end comes before it or the text is empty.
        bool ends_with_line_end = text.empty() || text.back() == '\n' || text.back() == '\r';
        // For `10 A\r\n` the document has `10 A` and an empty line, the reader only `10 A`. For
        // the empty text it is one empty line against none. The assertion comes before the removal
        // so that a line with text in it cannot be dropped unnoticed.
        if (ends_with_line_end) {
            ASSERT_EQ(lines.back(), "") << printable(text);
            lines.pop_back();
        }
        EXPECT_EQ(lines, read) << printable(text);
    }
}

TEST(Diagnostics, AFileWithAByteOrderMark) {
    // The literal is broken after `\xBF` so that the digits of `10` are not read as part of the
    // escape.
    const std::string text =
        "\xEF\xBB\xBF"
        "10 A\tB\n20 C";
    // `true` has the text read as a file. The mark is then left out of the first line but kept in
    // `text()`, so the tab stands at byte 4 and not at 7. Read as an editor's text, the line is 3
    // + 6 = 9 bytes long and starts with no number.
    Document file(text, true);
    EXPECT_EQ(file.line(0), "10 A\tB");
    EXPECT_EQ(file.text(), text);
    EXPECT_EQ(
        describe(file.diagnostics()),
        (std::vector<std::string>{"0:4-5 information tab a tab: quillet stores it as byte 09"}));
    // An editor's text is not a file: the mark's bytes are its first line's.
    EXPECT_EQ(diagnostics_of(text),
              (std::vector<std::string>{
                  "0:0-9 warning not-converted no line number: quillet leaves this line out"}));
}

TEST(Diagnostics, AFileOfUtf16TextGivesOneErrorAlone) {
    // Lengths are given because the texts hold zero bytes, and must be changed along with the
    // bytes. The literals are split after `\0` since an octal escape takes up to three digits:
    // `\0` followed by `1` would be the single byte 1. The rows cover both byte orders, with a
    // mark and without.
    const std::string utf16_texts[] = {
        std::string("\xFF\xFE"
                    "1\0"
                    "0\0"
                    " \0"
                    "A\0",
                    10),
        std::string("\xFE\xFF"
                    "\0"
                    "1\0"
                    "0\0"
                    " \0"
                    "A",
                    10),
        std::string("1\0"
                    "0\0"
                    " \0"
                    "G\0"
                    "O\0",
                    10),
        std::string("\0"
                    "1\0"
                    "\t",
                    4),
        // Without a mark, the first character not ASCII (U+30A2): told by
        // the zero bytes of the first 64.
        std::string("\xA2\x30\n\0"
                    "1\0"
                    "0\0"
                    " \0"
                    "A\0",
                    12),
        std::string("\x30\xA2\0\n"
                    "\0"
                    "1\0"
                    "0\0"
                    " \0"
                    "A",
                    12),
    };
    for (const std::string& text : utf16_texts) {
        Document file(text, true);
        EXPECT_TRUE(file.is_utf16()) << printable(text);
        // One error with an empty range at the start stands for the whole file; no line is judged
        // besides, though the bytes would otherwise give errors of their own.
        EXPECT_EQ(describe(file.diagnostics()),
                  (std::vector<std::string>{"0:0-0 error utf16 UTF-16 text, not ASCII"}))
            << printable(text);
        EXPECT_TRUE(file.tokens(0, file.line_count()).empty());
        EXPECT_TRUE(file.format().empty());
        EXPECT_TRUE(file.actions({}).empty());
        // The same bytes as an editor's text are not taken for UTF-16: only the second argument
        // differs.
        EXPECT_FALSE(Document(text).is_utf16()) << "not read as a file: " << printable(text);
    }
}

// A file is UTF-16 exactly when quillet's reader says so of it.
TEST(Diagnostics, Utf16AsTheReaderTellsIt) {
    int utf16 = 0;
    // 256 first bytes with 10 second ones make 2560 texts. Among them are both UTF-16 marks, FF FE
    // and FE FF, and EF BB, the start of a UTF-8 mark that the `1` after it leaves incomplete.
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second : {0u, 9u, 10u, 13u, 32u, 65u, 127u, 0xBBu, 0xFEu, 0xFFu}) {
            // The casts are needed because a braced list does not let an `unsigned` variable
            // narrow to `char`. The list also keeps a zero byte as one of the four characters.
            std::string text = {static_cast<char>(first), static_cast<char>(second), '1', '0'};
            platform::TextReader reader;
            reader.attach(
                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            // The reader's own answer is the expected one, so the test states no rule of its own
            // about which bytes make UTF-16.
            bool expected = reader.starts_as_utf16();
            utf16 += expected;
            EXPECT_EQ(Document(text, true).is_utf16(), expected) << printable(text);
        }
    }
    // A reader and a document that gave one constant answer would agree on each text; these bounds
    // rule that out, with at least 51 texts UTF-16 and at least 561 not.
    EXPECT_GT(utf16, 50);  // both answers came often
    EXPECT_LT(utf16, 2000);
    // A single byte is too short for a UTF-16 mark or even one UTF-16 unit.
    EXPECT_FALSE(Document("1", true).is_utf16());
}

}  // namespace
}  // namespace quillet::analysis
