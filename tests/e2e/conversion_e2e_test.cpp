// Sources converted by the real binary, compared byte for byte with images
// worked out by hand, with the whole of standard error and the exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/run_binary.h"

namespace quillet::e2e {
namespace {

using namespace std::string_literals;

// Runs the converter on small BASIC sources and checks the image, the messages and the status it
// gives. Each table entry is one Case: the parameterised test writes its source to a fresh
// directory and builds the expected standard error from the echoed arguments, the opening messages
// and the entry's own ending. Two plain tests at the end convert longer programs and check only
// status and image. An expected image is hex text of records, closed by FF when the run ends well
// and left without it when a line is refused.
struct Case {
    const char* name;
    std::string source;
    std::string image;  // hex
    // 0 for a finished image, 255 when a line is refused; the records before that line then stay
    // in the image.
    int status;
    std::string messages;  // after "open sucsess" and "file size"

    // GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown
    // as the raw bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::string ok() {
    return written_line("PROG.IMG");
}

// max is the number of the last accepted line, now the one refused. Equal numbers are refused too:
// 10, 20, 20 ends in order_error(20, 20).
std::string order_error(unsigned max, unsigned now) {
    return "ERROR: next Linenumber NOT higher then MAX Linenumber\nERROR: MAX linenumber:, " +
           std::to_string(max) + "\nERROR: Newlinenumber:, " + std::to_string(now) + "\n";
}

std::string range_error(const char* number) {
    return std::string("ERROR: Linenumber:, ") + number +
           " higher then 65279, MAX PC 1500 Linenumber\n";
}

// The instantiated cases run under the name Programs/Conversion, so the plain TEST(Conversion,
// ...) cases below can share the name without using this fixture.
class Conversion : public testing::TestWithParam<Case> {};

// Each program is converted twice: with no image there yet, and over an
// image much larger than its own, of which nothing may be left, whether the
// run ends well or is broken off.
TEST_P(Conversion, GivesTheImageMessagesAndStatus) {
    const Case& c = GetParam();
    TempDir dir;
    dir.write("PROG.BAS", c.source);
    // The strings only label the trace. What differs between the passes is the write at the end of
    // the body: the first pass finds no PROG.IMG, the second finds 70000 bytes of Z.
    for (const char* image_before : {"none", "a larger one"}) {
        SCOPED_TRACE(image_before);
        expect_run(dir, {"PROG"},
                   {c.status,
                    echo_line("PROG ") + opened_lines(c.source.size()) + c.messages,
                    {{"PROG.BAS", c.source}, {"PROG.IMG", hex(c.image)}}});
        dir.write("PROG.IMG", std::string(70000, 'Z'));
    }
}

// `count` times the byte `byte` in hex, each with a blank after it.
std::string hex_run(const char* byte, int count) {
    std::string run;
    for (int k = 0; k < count; ++k) run += std::string(byte) + " ";
    return run;
}

// Fills up on the right: "10 PRINT" has 8 characters, so a length of 255 adds 247 blanks. A length
// below the text's own would cut it.
std::string padded(std::string text, std::size_t length, char fill = ' ') {
    text.resize(length, fill);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Conversion,
    testing::Values(
        Case{"two_lines", "10 PRINT \"HELLO\"\n20 GOTO 10\n",
             "00 0A 0A F0 97 22 48 45 4C 4C 4F 22 0D 00 14 05 F1 92 31 30 0D FF", 0, ok()},
        Case{"empty_source", "", "FF", 0, ok()},
        Case{"no_numbered_line", "REM nothing\n PRINT\nA10\n", "FF", 0, ok()},
        Case{"only_a_number", "10", "00 0A 01 0D FF", 0, ok()},
        Case{"last_line_without_end", "1 A\n2 B", "00 01 02 41 0D 00 02 02 42 0D FF", 0, ok()},
        Case{"line_numbers_and_skips", "0 A\n00 B\n 5 C\n\t6 D\nX7 E\n00010 F\n256\n65279 G\n",
             "00 05 02 43 0D 00 06 02 44 0D 00 0A 02 46 0D 01 00 01 0D FE FF 02 47 0D FF", 0, ok()},
        Case{"more_than_five_digits", "0000012 A\n", "00 0C 02 41 0D FF", 0, ok()},
        Case{"cr_lf", "10 A\r\n20 B\r\n", "00 0A 02 41 0D 00 14 02 42 0D FF", 0, ok()},
        Case{"lone_cr", "10 A\r20 B\r", "00 0A 02 41 0D 00 14 02 42 0D FF", 0, ok()},
        Case{"ctrl_z_ends_input",
             "10 A\n\x1A"
             "20 B\n",
             "00 0A 02 41 0D FF", 0, ok()},
        Case{"zero_byte_in_a_line_refuses_it", "10 A\n20 \"A\0B\":GOTO 10\n30 C\n"s,
             "00 0A 02 41 0D", 255, "ERROR: Linenumber:, 20 holds a zero byte\n"},
        Case{"zero_byte_after_a_falling_number_already_right", "20 A\n10 \0\n"s, "00 14 02 41 0D",
             255, order_error(20, 10)},
        Case{"zero_padding_after_the_last_line_already", "10 A\n" + std::string(200, '\0'),
             "00 0A 02 41 0D FF", 0, ok()},
        Case{"zero_byte_in_an_unnumbered_line_already", "10 A\nREM \0\n\0 20\n30 C\n"s,
             "00 0A 02 41 0D 00 1E 02 43 0D FF", 0, ok()},
        Case{"tab_stays_in_the_image_already", "10 A\tB\n", "00 0A 04 41 09 42 0D FF", 0, ok()},
        // An editor's mark of UTF-8 text before the first line; anywhere else
        // its bytes are characters like any other.
        Case{"utf8_byte_order_mark",
             "\xEF\xBB\xBF"
             "10 A\n20 B\n",
             "00 0A 02 41 0D 00 14 02 42 0D FF", 0, ok()},
        Case{"byte_order_mark_after_the_start",
             "10 A\n\xEF\xBB\xBF"
             "20 B\n30 \"\xEF\xBB\xBF\n",
             "00 0A 02 41 0D 00 1E 06 22 EF BB BF 22 0D FF", 0, ok()},
        Case{"open_string_closed", "30 PRINT \"AB\n", "00 1E 07 F0 97 22 41 42 22 0D FF", 0, ok()},
        Case{"not_rising", "10\n20\n20\n", "00 0A 01 0D 00 14 01 0D", 255, order_error(20, 20)},
        Case{"falling", "20 A\n10 B\n", "00 14 02 41 0D", 255, order_error(20, 10)},
        Case{"above_range", "10\n65280 A\n", "00 0A 01 0D", 255, range_error("65280")},
        Case{"far_above_range", "65536\n", "", 255, range_error("65536")},
        Case{"five_nines", "99999\n", "", 255, range_error("99999")},
        Case{"long_number", "0001234567 A\n", "", 255, range_error("1234567")},
        Case{"line_of_255_characters", padded("10 PRINT", 255) + "\n20 A\n",
             "00 0A 03 F0 97 0D 00 14 02 41 0D FF", 0, ok()},
        Case{"line_of_255_then_ctrl_z",
             padded("10 PRINT", 255) + "\x1A"
                                       "20 A",
             "00 0A 03 F0 97 0D FF", 0, ok()},
        Case{"line_of_255_then_cr_lf", padded("10 PRINT", 255) + "\r\n", "00 0A 03 F0 97 0D FF", 0,
             ok()},
        Case{"line_of_256_characters", "5\n" + padded("10 PRINT", 256) + "\n", "00 05 01 0D", 255,
             "ERROR: line after Linenumber:, 5 longer than 255 characters\n"},
        Case{"unnumbered_long_line", padded("", 300, 'x') + "\n", "", 255,
             "ERROR: line after Linenumber:, 0 longer than 255 characters\n"},
        Case{"body_of_252_bytes", "1 " + std::string(252, 'X') + "\n",
             "00 01 FD " + hex_run("58", 252) + "0D FF", 0, ok()},
        Case{"body_of_253_bytes", "1 A\n2 " + std::string(253, 'X') + "\n", "00 01 02 41 0D", 255,
             "ERROR: Linenumber:, 2 too long, MAX 252 bytes tokenized\n"},
        // A remark fills the record to its last byte: REM as its code, 250
        // characters after it, 255 characters in all.
        Case{"body_of_252_bytes_ending_in_a_remark", "10REM" + std::string(250, 'X') + "\n",
             "00 0A FD F1 AB " + hex_run("58", 250) + "0D FF", 0, ok()},
        // Zero bytes after the last line, as transfer programs pad a file:
        // skipped at any length, and so is a line with no number before its
        // first zero byte; a line with a number before it is refused.
        Case{"zero_padding_of_256_bytes", "10 A\n" + std::string(256, '\0'), "00 0A 02 41 0D FF", 0,
             ok()},
        Case{"zero_padding_of_300_bytes_then_a_line",
             "10 A\n" + std::string(300, '\0') + "\n20 B\n", "00 0A 02 41 0D 00 14 02 42 0D FF", 0,
             ok()},
        Case{"long_line_with_a_zero_byte_and_no_number",
             "10 A\n" + std::string(280, 'x') + '\0' + "\r\n20 B\r\n",
             "00 0A 02 41 0D 00 14 02 42 0D FF", 0, ok()},
        Case{"zero_padding_on_a_numbered_line", "10 A\n20" + std::string(300, '\0'),
             "00 0A 02 41 0D", 255,
             "ERROR: line after Linenumber:, 10 longer than 255 characters\n"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(Conversion, KeywordsStringsAndRemarks) {
    TempDir dir;
    dir.write("GAME.BAS",
              "10 rem Guess\r\n"
              "20 INPUT \"Number? \";n:IF N=7 THEN 50\r\n"
              "30 xrem Lower? no\r\n"
              "40 GOTO 20\r\n"
              "50 PRINT \"Yes!\":BEEP 3:END\r\n");
    Outcome run = run_converter({"game"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(to_hex(dir.read("GAME.IMG")),
              // 10 REM " Guess"
              "00 0A 09 F1 AB 20 47 75 65 73 73 0D "
              // 20 INPUT "Number? " ; N : IF N = 7 THEN 5 0
              "00 14 19 F0 91 22 4E 75 6D 62 65 72 3F 20 22 3B 4E 3A F1 96 4E 3D 37 F1 AE 35 30 0D "
              // 30 X REM " LOWER? NO"
              "00 1E 0E 58 F1 AB 20 4C 4F 57 45 52 3F 20 4E 4F 0D "
              // 40 GOTO 2 0
              "00 28 05 F1 92 32 30 0D "
              // 50 PRINT "Yes!" : BEEP 3 : END
              "00 32 10 F0 97 22 59 65 73 21 22 3A F1 82 33 3A F1 8E 0D "
              "FF");
}

// The example is copied to a temporary directory first, because the image is written beside its
// source and must not land among the examples.
TEST(Conversion, BundledExampleMatchesItsGoldenImage) {
    TempDir dir;
    std::ifstream source(QUILLET_EXAMPLES "/biorhythm.bas", std::ios::binary);
    std::ifstream golden(QUILLET_TEST_DATA "/biorhythm.img", std::ios::binary);
    // Stops here if either file is missing; an unopened golden file would otherwise read as an
    // empty image.
    ASSERT_TRUE(source && golden);
    dir.write("biorhythm.bas", std::string(std::istreambuf_iterator<char>(source), {}));
    Outcome run = run_converter({"biorhythm", "/q"}, dir.path());
    ASSERT_EQ(run.status, 0);
    // Compared as hex so that a difference can be read in the failure message. The image name is
    // in upper case though the source's is not.
    EXPECT_EQ(to_hex(dir.read("BIORHYTHM.IMG")),
              to_hex(std::string(std::istreambuf_iterator<char>(golden), {})));
}

}  // namespace
}  // namespace quillet::e2e
