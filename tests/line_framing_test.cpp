/*
 * Pins down how convert_line turns one text line into a program record, skips it, or refuses it,
 * and which message line_error_message gives for a refusal. The LineState handed to convert_line
 * carries the highest number accepted so far from line to line. Tests about order therefore reuse
 * one state, while cases meant to stand alone start a new one. The later tests probe the edges:
 * lines with no number, a string left open, the 252-byte limit on a record's body and the
 * 255-character limit on a line.
 */
#include "line_conversion/line_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace quillet {
namespace {

using namespace std::string_literals;
using test::Bytes;
using test::bytes_of;
using test::hex;

// One line and what becomes of it. The record field is hex text and is compared only when the
// outcome is a record; the other rows leave it empty.
struct NumberCase {
    const char* name;
    // A std::string, not a C string, because some rows hold zero bytes that would otherwise end
    // the text early; those rows need the s suffix on their literals.
    std::string line;
    LineOutcome outcome;
    const char* record;  // for records

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
    // object's raw bytes.
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class LineNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(LineNumber, DecidesTheLine) {
    const NumberCase& c = GetParam();
    LineState st;
    LineResult r = convert_line(st, c.line);
    // ASSERT stops here on a wrong outcome, so the bytes below are not compared for a line that
    // gave no record.
    ASSERT_EQ(r.outcome, c.outcome);
    if (c.outcome == LineOutcome::record) {
        EXPECT_EQ(bytes_of(r.record), hex(c.record));
    }
}

// A record is the number in two bytes, high byte first, then a length, the body and 0D. The length
// counts the body and the 0D: 30 PRINT "AB gives 00 1E, then 07 for the six body bytes F0 97 22 41
// 42 22 plus the 0D. 65279 is FE FF, the highest number accepted. A zero byte refuses a line only
// once a number above zero has been read; before that the line is merely skipped. Row names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FirstLine, LineNumber,
    testing::Values(
        NumberCase{"digits_only", "10\n", LineOutcome::record, "00 0A 01 0D"},
        NumberCase{"digits_without_line_feed", "10", LineOutcome::record, "00 0A 01 0D"},
        NumberCase{"one", "1 END\n", LineOutcome::record, "00 01 03 F1 8E 0D"},
        NumberCase{"high_byte_first", "256\n", LineOutcome::record, "01 00 01 0D"},
        NumberCase{"highest", "65279\n", LineOutcome::record, "FE FF 01 0D"},
        NumberCase{"leading_zeros", "00010\n", LineOutcome::record, "00 0A 01 0D"},
        NumberCase{"many_leading_zeros", "0000000010\n", LineOutcome::record, "00 0A 01 0D"},
        NumberCase{"no_blank_after_number", "10PRINT\n", LineOutcome::record, "00 0A 03 F0 97 0D"},
        NumberCase{"indented_by_blanks", "   10 PRINT\n", LineOutcome::record, "00 0A 03 F0 97 0D"},
        NumberCase{"indented_by_tab", "\t10 PRINT\n", LineOutcome::record, "00 0A 03 F0 97 0D"},
        NumberCase{"open_string_gets_quote", "30 PRINT \"AB\n", LineOutcome::record,
                   "00 1E 07 F0 97 22 41 42 22 0D"},
        NumberCase{"zero_byte_refuses_the_line", "10 A\0B\n"s, LineOutcome::zero_byte, ""},
        NumberCase{"zero_byte_right_after_the_number", "10\0"s, LineOutcome::zero_byte, ""},
        NumberCase{"zero_byte_in_a_string", "10 \"A\0\"\n"s, LineOutcome::zero_byte, ""},
        NumberCase{"zero_byte_before_any_number_skips", "\0 10 A\n"s, LineOutcome::skipped, ""},
        NumberCase{"zero_padding_skips", std::string(40, '\0'), LineOutcome::skipped, ""},
        NumberCase{"zero_byte_in_line_zero_skips", "0 A\0\n"s, LineOutcome::skipped, ""},
        NumberCase{"tab_is_an_ordinary_character_already", "10 A\tB\n", LineOutcome::record,
                   "00 0A 04 41 09 42 0D"},
        NumberCase{"six_byte_body", "10 A=1:BC\n", LineOutcome::record,
                   "00 0A 07 41 3D 31 3A 42 43 0D"},
        NumberCase{"empty_line", "\n", LineOutcome::skipped, ""},
        NumberCase{"nothing", "", LineOutcome::skipped, ""},
        NumberCase{"zero", "0 PRINT\n", LineOutcome::skipped, ""},
        NumberCase{"double_zero", "00\n", LineOutcome::skipped, ""},
        NumberCase{"letter_before_number", "A10 PRINT\n", LineOutcome::skipped, ""},
        NumberCase{"blanks_without_number", "   PRINT\n", LineOutcome::skipped, ""},
        NumberCase{"above_range", "65280\n", LineOutcome::above_range, ""},
        NumberCase{"six_digits", "100000 A\n", LineOutcome::above_range, ""}),
    [](const testing::TestParamInfo<NumberCase>& p) { return std::string(p.param.name); });

// Converts lines in order and returns the messages of the first failure.
std::string first_error(const std::vector<std::string>& lines) {
    // One state for the whole list, since a number can only be too low against the lines before
    // it.
    LineState st;
    for (const std::string& line : lines) {
        LineResult r = convert_line(st, line);
        if (r.is_error()) return line_error_message(r);
    }
    return "";
}

// An equal number is refused like a lower one. In the row 10, 0, 5 the skipped 0 does not reset
// the highest number, so 5 is still measured against 10. The thirty-digit row shows that the
// message repeats the digits as typed, less leading zeros, and not a value that could have
// overflowed.
TEST(LineNumbers, MessagesOfTheErrors) {
    struct Case {
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {{"10\n", "20\n", "20\n"},
         "ERROR: next Linenumber NOT higher then MAX Linenumber\n"
         "ERROR: MAX linenumber:, 20\nERROR: Newlinenumber:, 20\n"},
        {{"20\n", "10\n"},
         "ERROR: next Linenumber NOT higher then MAX Linenumber\n"
         "ERROR: MAX linenumber:, 20\nERROR: Newlinenumber:, 10\n"},
        {{"65280\n"}, "ERROR: Linenumber:, 65280 higher then 65279, MAX PC 1500 Linenumber\n"},
        {{"65536\n"}, "ERROR: Linenumber:, 65536 higher then 65279, MAX PC 1500 Linenumber\n"},
        {{"99999\n"}, "ERROR: Linenumber:, 99999 higher then 65279, MAX PC 1500 Linenumber\n"},
        {{"000123456789012345678901234567890 A\n"},
         "ERROR: Linenumber:, 123456789012345678901234567890 higher then 65279, MAX PC 1500 "
         "Linenumber\n"},
        {{"10\n", "0\n", "  5 A\n"},
         "ERROR: next Linenumber NOT higher then MAX Linenumber\n"
         "ERROR: MAX linenumber:, 10\nERROR: Newlinenumber:, 5\n"},
        {{"10\n", "20 A\0B\n"s}, "ERROR: Linenumber:, 20 holds a zero byte\n"},
        // The number is judged before the zero byte.
        {{"10\n", "10 A\0\n"s},
         "ERROR: next Linenumber NOT higher then MAX Linenumber\n"
         "ERROR: MAX linenumber:, 10\nERROR: Newlinenumber:, 10\n"},
        {{"65280 \0\n"s}, "ERROR: Linenumber:, 65280 higher then 65279, MAX PC 1500 Linenumber\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(first_error(c.lines), c.message) << c.lines.back();
}

TEST(LineNumbers, SkippedLinesLeaveTheHighestNumber) {
    LineState st;
    EXPECT_EQ(convert_line(st, "0\n").outcome, LineOutcome::skipped);
    EXPECT_EQ(st.max_zeilennr, 0);
    EXPECT_EQ(convert_line(st, "12345 A\n").outcome, LineOutcome::record);
    EXPECT_EQ(st.max_zeilennr, 12345);
    EXPECT_EQ(convert_line(st, "REM 99999\n").outcome, LineOutcome::skipped);
    EXPECT_EQ(st.max_zeilennr, 12345);
    // The current number also survives a skipped line: the 99999 after REM is not taken for a line
    // number.
    EXPECT_EQ(st.zeilennummer, 12345);
}

// The line loop skips a line on its first characters alone, without
// converting it, whenever first_sight says it has no number; what it says
// must be what the conversion would come to: skipped, and left out for want
// of a number exactly when it holds more than blanks and tabs.
TEST(LineFraming, FirstSightSkipsWhatTheConversionSkips) {
    struct Case {
        std::string line;
        FirstSight sight;
    } cases[] = {
        {"\n", FirstSight::blank},
        {"", FirstSight::blank},
        {"  \t \n", FirstSight::blank},
        {"   ", FirstSight::blank},
        {"X=1\n", FirstSight::unnumbered},
        {"  REM 10\n", FirstSight::unnumbered},
        {"\t:\n", FirstSight::unnumbered},
        {"\0\n"s, FirstSight::unnumbered},
        {" \0 10\n"s, FirstSight::unnumbered},
        {"\r\n", FirstSight::unnumbered},
        {"A10 PRINT", FirstSight::unnumbered},
        {"10 PRINT\n", FirstSight::numbered},
        {"  7", FirstSight::numbered},
        {"0 PRINT\n", FirstSight::numbered},            // skipped, but only the conversion tells
        {"00\n", FirstSight::numbered},                 // the same
        {"65280\n", FirstSight::numbered},              // refused
        {std::string(256, ' '), FirstSight::numbered},  // longer than a line: refused
    };
    // A numbered verdict promises nothing about the outcome, since 0 is later skipped and 65280
    // refused, so those rows stop after the first check. For the others the conversion must agree,
    // and skipped_unnumbered must tell blank lines from those with other characters. A zero byte
    // or a carriage return counts as such a character.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(first_sight(c.line), c.sight);
        if (c.sight == FirstSight::numbered) continue;
        LineState st;
        LineResult r = convert_line(st, c.line);
        EXPECT_EQ(r.outcome, LineOutcome::skipped);
        EXPECT_EQ(skipped_unnumbered(st, r), c.sight == FirstSight::unnumbered);
    }
}

// One buffer holds the line in upper case, even inside the string, and the other holds it as
// typed. Both keep the same length, so one cursor position fits either; after the conversion it
// rests on the line feed.
TEST(LineFraming, TheTwoCopiesStayInStep) {
    LineState st;
    convert_line(st, "10 print \"MiXeD\"\n");
    EXPECT_EQ(std::string(st.line_buffer.data()), "10 PRINT \"MIXED\"\n");
    EXPECT_EQ(std::string(st.line_buffer2.data()), "10 print \"MiXeD\"\n");
    EXPECT_EQ(st.line_buffer[st.cursor], '\n');
}

TEST(LineFraming, OpenStringDoesNotCarryToTheNextLine) {
    LineState st;
    convert_line(st, "10 A$=\"x\n");
    EXPECT_EQ(st.string_auf, 0);
    // The lower-case b shows whether the string state leaked: outside a string it is stored as 42,
    // the capital letter.
    LineResult r = convert_line(st, "20 b\n");
    EXPECT_EQ(bytes_of(r.record), hex("00 14 02 42 0D"));
}

// Line 1 with a statement of n characters without keywords: a body of n bytes.
std::string plain_line(std::size_t body) {
    // No blank follows the number, so the text is body + 2 characters long. Even a body of 253
    // makes only 255 characters, which keeps the line limit out of the record tests.
    return "1" + std::string(body, 'X') + "\n";
}

TEST(RecordLimit, BodyOf252BytesFitsAndOneMoreDoesNot) {
    LineState st;
    LineResult fits = convert_line(st, plain_line(252));
    ASSERT_EQ(fits.outcome, LineOutcome::record);
    EXPECT_EQ(fits.record.size(), 256u);
    // 0xFD is 253: the 252 body bytes and the terminator. With the three header bytes the record
    // comes to 256 bytes, so its last index is 255.
    EXPECT_EQ(fits.record[2], 0xFD);
    EXPECT_EQ(fits.record[255], 0x0D);

    // A new state, because the second line is also numbered 1 and would otherwise be refused for
    // not being higher.
    LineState st2;
    LineResult over = convert_line(st2, plain_line(253));
    EXPECT_EQ(over.outcome, LineOutcome::record_too_long);
    EXPECT_EQ(line_error_message(over),
              "ERROR: Linenumber:, 1 too long, MAX 252 bytes tokenized\n");
}

TEST(RecordLimit, TheAddedClosingQuoteCounts) {
    LineState st;
    // 250 characters, a quote and one more character: 252 bytes, then the added quote.
    LineResult r = convert_line(st, "1" + std::string(250, 'X') + "\"a\n");
    EXPECT_EQ(r.outcome, LineOutcome::record_too_long);
    LineState st2;
    LineResult fits = convert_line(st2, "1" + std::string(249, 'X') + "\"a\n");
    ASSERT_EQ(fits.outcome, LineOutcome::record);
    EXPECT_EQ(fits.record.size(), 256u);
    // 249 letters, the quote, the a and the added quote make 252 body bytes at indexes 3 to 254,
    // so the added quote is the last of them.
    EXPECT_EQ(fits.record[254], '"');
}

TEST(LineLimit, AFullReadIsRefusedOnlyWhenTheLineGoesOn) {
    // 255 characters, most of them blanks, which the record does not hold.
    const std::string full = "1" + std::string(200, ' ') + std::string(54, 'X');
    // Still 255 characters, but the last is now a line feed, which proves that the line ended
    // within the read whatever LineRead says.
    const std::string with_feed = full.substr(0, 254) + "\n";
    struct Case {
        const char* name;
        std::string text;
        LineRead read;
        LineOutcome outcome;
    } cases[] = {
        {"full_read_goes_on", full, LineRead::goes_on, LineOutcome::line_too_long},
        {"full_read_is_the_line", full, LineRead::whole, LineOutcome::record},
        {"line_feed_within_the_read", with_feed, LineRead::goes_on, LineOutcome::record},
        {"short_read", "1 A\n", LineRead::goes_on, LineOutcome::record},
    };
    for (const Case& c : cases) {
        LineState st;
        EXPECT_EQ(convert_line(st, c.text, c.read).outcome, c.outcome) << c.name;
    }
}

TEST(LineLimit, MoreThan255CharactersIsRefused) {
    LineState st;
    convert_line(st, "7\n");
    // Without a number these letters would be skipped if there were fewer of them, so the length
    // is judged first. The message has no number of the line's own to give and names the last one
    // read, 7.
    LineResult r = convert_line(st, std::string(256, 'A'));
    EXPECT_EQ(r.outcome, LineOutcome::line_too_long);
    EXPECT_EQ(line_error_message(r),
              "ERROR: line after Linenumber:, 7 longer than 255 characters\n");
}

}  // namespace
}  // namespace quillet
