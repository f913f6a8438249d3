// quillet-renum run as a user runs it: a table of programs with what each
// must become, every message and exit status; the files it writes, reads
// and replaces; and over the bundled example, the benchmark's programs and
// generated ones, that quillet converts the renumbered text to the image of
// the original with every line number and reference mapped, which the
// tests' own reference finder works out from the image.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "reference/image_references.h"
#include "renum/program_generator.h"

namespace quillet::renum {
namespace {

using namespace std::string_literals;

using e2e::Outcome;
using e2e::read_file;
using e2e::TempDir;
using e2e::to_hex;

// The renumberer under test: QUILLET_RENUM_EXE, or the build's own.
constexpr e2e::Program renumberer{"QUILLET_RENUM_EXE", QUILLET_RENUM_BINARY};

// Runs quillet-renum with `dir` as its folder, so the tests pass bare file names and expect the
// same bare names back in the messages. Words go over as a list, with no shell to split or quote
// them; a test that needs a redirection takes run_shell instead.
Outcome run_renum(const std::vector<std::string>& args, const std::string& dir) {
    return renumberer.run(args, dir);
}

// Here `args` is a piece of shell text, which lets a test write redirections such as "- <
// PROG.BAS" or "PROG.BAS > /dev/full". The shell splits it at blanks, so a name with a blank in it
// would need its own quotes.
Outcome run_shell(const std::string& args, const std::string& dir) {
    return renumberer.run_in_shell(args, dir);
}

// wrong() puts this whole text after a message, so a change to the program's usage has to be made
// here too, blank for blank. The help row compares it as the beginning of a longer output.
const std::string usage =
    "usage: quillet-renum [--start N] [--step N] [--from LINE] [--to LINE] [-o FILE | --in-place]"
    " SOURCE\n"
    "       quillet-renum --check SOURCE\n";

// "quillet-renum: PROG.BAS:N: " and the rest.
std::string at(int text_line, const std::string& rest) {
    return "quillet-renum: PROG.BAS:" + std::to_string(text_line) + ": " + rest + "\n";
}

// One program and what must come of it. A row that stops after `out` expects an empty standard
// error and status 0. Fields are filled by position, so a new field belongs at the end and needs a
// default, or the rows below shift their meaning.
struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> options;  // PROG.BAS follows them
    std::string out;
    std::string err = "";
    int status = 0;

    // GoogleTest finds this function through the type of its argument and uses it when it shows a
    // parameter. A failed row is then listed by its name instead of as a dump of the bytes of the
    // struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The fixture holds nothing and is there to give the suite its name. The instantiations below name
// their rows by Case::name, so a name may hold letters, digits and underscores alone and must be
// unique within its instantiation; start_defaults_to_from can stand under both From and To because
// the prefix tells them apart. The oracle has a struct of the same name, which is why that one is
// written with its namespace further down.
class Renumbering : public testing::TestWithParam<Case> {};

// Whatever the outcome, the source stays as it was and no other file is
// left behind.
TEST_P(Renumbering, GivesTheProgramTheMessagesAndTheStatus) {
    const Case& c = GetParam();
    TempDir dir;
    dir.write("PROG.BAS", c.source);
    std::vector<std::string> args = c.options;
    args.push_back("PROG.BAS");
    Outcome run = run_renum(args, dir.path());
    // The program text is compared in hex because rows differ in tabs, carriage returns, zero
    // bytes and Ctrl-Z, which a plain failure message would not show. Messages are readable text
    // and are compared as they are.
    EXPECT_EQ(to_hex(run.out), to_hex(c.out));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read("PROG.BAS"), c.source);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"});
}

// Numbers go by position, not by the old value: the first renumbered line gets 100, the second
// 200, the third 300. With sources numbered 10, 20, 30 each new number is one digit longer, so a
// reference that was missed, or a plain 10 that was wrongly changed, shows at once.
const std::vector<std::string> by_100 = {"--start", "100", "--step", "100"};

INSTANTIATE_TEST_SUITE_P(
    References, Renumbering,
    testing::Values(
        Case{"goto_and_gosub", "10 GOTO 20\n20 GOSUB 10\n", by_100,
             "100 GOTO 200\n200 GOSUB 100\n"},
        Case{"run_together_and_lower_case", "10 goto20:GOSUB10\n20 gosub 10\n", by_100,
             "100 goto200:GOSUB100\n200 gosub 100\n"},
        Case{"on_goto_list", "10 ON X GOTO 10,20 , 30\n20 ON X GOSUB 30,10\n30 END\n", by_100,
             "100 ON X GOTO 100,200 , 300\n200 ON X GOSUB 300,100\n300 END\n"},
        Case{"on_error_goto", "10 ON ERROR GOTO 20\n20 END\n", by_100,
             "100 ON ERROR GOTO 200\n200 END\n"},
        Case{"then_number", "10 IF A THEN 20\n20 IF A>B THEN20:IF B THEN PRINT 10\n", by_100,
             "100 IF A THEN 200\n200 IF A>B THEN200:IF B THEN PRINT 10\n"},
        Case{"if_goto", "10 IF A GOTO 20\n20 END\n", by_100, "100 IF A GOTO 200\n200 END\n"},
        Case{"restore_run_list_llist", "10 RESTORE 20:RUN 20\n20 LIST 10:LLIST 10,20\n", by_100,
             "100 RESTORE 200:RUN 200\n200 LIST 100:LLIST 100,200\n"},
        Case{"single_targets_end_at_a_comma", "10 RESTORE 10,20\n20 END\n", by_100,
             "100 RESTORE 100,20\n200 END\n"},
        Case{"erl_comparisons",
             "10 IF ERL=10 THEN 20\n20 IF ERL<>20 GOTO 10\n30 A=(ERL<=30)*2:B=ERL>=10,ERL<20\n",
             by_100,
             "100 IF ERL=100 THEN 200\n200 IF ERL<>200 GOTO 100\n"
             "300 A=(ERL<=300)*2:B=ERL>=100,ERL<200\n"},
        Case{"erl_on_the_left",
             "10 IF 10=ERL THEN 20\n20 IF 20<>ERL GOTO 10\n30 A=(30>=ERL)*2:B=10=ERL,20<ERL\n",
             by_100,
             "100 IF 100=ERL THEN 200\n200 IF 200<>ERL GOTO 100\n"
             "300 A=(300>=ERL)*2:B=100=ERL,200<ERL\n"},
        Case{"erl_reversed_comparisons",
             "10 IF ERL=<10 THEN 20\n20 IF ERL=>20 GOTO 10\n"
             "30 IF ERL><30 OR 10=<ERL OR 20=>ERL OR 30><ERL THEN 10\n",
             by_100,
             "100 IF ERL=<100 THEN 200\n200 IF ERL=>200 GOTO 100\n"
             "300 IF ERL><300 OR 100=<ERL OR 200=>ERL OR 300><ERL THEN 100\n"},
        Case{"erl_comparison_split_by_a_blank", "10 IF ERL< >10 THEN 10:IF 10> =ERL GOTO 10\n",
             by_100, "100 IF ERL< >100 THEN 100:IF 100> =ERL GOTO 100\n"},
        Case{"left_of_erl_only_a_plain_number_already_right",
             "10 IF X+10=ERL THEN 10:E=ERL:IF A(10)=ERL THEN 10:FOR I=ERL TO 10\n", by_100,
             "100 IF X+10=ERL THEN 100:E=ERL:IF A(10)=ERL THEN 100:FOR I=ERL TO 10\n"},
        Case{"erl_without_comparison", "10 PRINT ERL;10:A=ERL\n", by_100,
             "100 PRINT ERL;10:A=ERL\n"},
        Case{"digits_with_blanks_and_leading_zeros", "10 GOTO 0 2 0\n0020 GOSUB 1 0\n", by_100,
             "100 GOTO 200\n200 GOSUB 100\n"},
        Case{"blank_before_number_kept", "  10 GOTO 20\n\t20 END\n", by_100,
             "  100 GOTO 200\n\t200 END\n"},
        Case{"strings_remarks_and_data",
             "10 PRINT \"GOTO 10\":REM GOTO 10\n20 DATA 1,GOTO 10,\"A:B\":GOTO 10\n"
             "30 XREM GOTO 10\n",
             by_100,
             "100 PRINT \"GOTO 10\":REM GOTO 10\n200 DATA 1,GOTO 10,\"A:B\":GOTO 100\n"
             "300 XREM GOTO 10\n"},
        Case{"target_ends_at_a_remark", "10 GOTO 10REM again\n", by_100, "100 GOTO 100REM again\n"},
        Case{"labels_stay", "10 \"A\" GOTO \"A\"\n20 GOSUB \"B\"\n", by_100,
             "100 \"A\" GOTO \"A\"\n200 GOSUB \"B\"\n"},
        Case{"unnumbered_and_zero_lines_byte_for_byte",
             "10 GOTO 20\nPRINT 10: GOTO 10\n0 GOTO 10\n 00 GOTO 20\n20 END\n", by_100,
             "100 GOTO 200\nPRINT 10: GOTO 10\n0 GOTO 10\n 00 GOTO 20\n200 END\n"},
        Case{"tab_counts_as_a_blank",
             "10 GOTO\t20:IF A THEN\t10\n20 GOSUB 1\t0\t:ON X GOTO\t10,\t20\n", by_100,
             "100 GOTO\t200:IF A THEN\t100\n200 GOSUB 100\t:ON X GOTO\t100,\t200\n"},
        Case{"defaults_ten_by_ten", "5 GOTO 7\n7 GOTO 5\n", {}, "10 GOTO 20\n20 GOTO 10\n"},
        Case{"reference_of_seven_digits", "10 GOTO 0000020\n20 GOTO 010\n", by_100,
             "100 GOTO 200\n200 GOTO 100\n"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Findings, Renumbering,
    testing::Values(
        Case{"computed_targets_reported_and_left",
             "10 GOTO A\n20 GOSUB N*100:RESTORE 999+RND 16\n30 IF ERL=10+X THEN 10\n", by_100,
             "100 GOTO A\n200 GOSUB N*100:RESTORE 999+RND 16\n300 IF ERL=10+X THEN 100\n",
             at(1, "line 10: GOTO A: a computed target, left as written") +
                 at(2, "line 20: GOSUB N*100: a computed target, left as written") +
                 at(2, "line 20: RESTORE 999+RND 16: a computed target, left as written") +
                 at(3, "line 30: ERL=10+X: a computed target, left as written")},
        Case{"each_target_of_a_list_on_its_own", "10 ON X GOTO 10,A(1,2),20\n20 END\n", by_100,
             "100 ON X GOTO 100,A(1,2),200\n200 END\n",
             at(1, "line 10: GOTO 10,A(1,2): a computed target, left as written")},
        Case{"missing_line_reported_and_left", "10 GOTO 1 5\n20 GOSUB 99999:THEN 0\n", by_100,
             "100 GOTO 1 5\n200 GOSUB 99999:THEN 0\n",
             at(1, "line 10: GOTO 1 5: there is no line 15, left as written") +
                 at(2, "line 20: GOSUB 99999: there is no line 99999, left as written") +
                 at(2, "line 20: THEN 0: there is no line 0, left as written")},
        Case{"check_finds_everything",
             "10 GOTO 15\n20 GOTO N\n30 \"A\" GOTO \"A\":GOTO \"B\"\n",
             {"--check"},
             "",
             at(1, "line 10: GOTO 15: there is no line 15") +
                 at(2, "line 20: GOTO N: a computed target") +
                 at(3, "line 30: GOTO \"B\": no line defines this label"),
             1},
        Case{"number_left_of_erl_reported_from_its_digits", "10 if 1 5 = erl then 10\n", by_100,
             "100 if 1 5 = erl then 100\n",
             at(1, "line 10: 1 5 = erl: there is no line 15, left as written")},
        Case{"tabs_in_targets_reported", "10 GOTO 1\t5\t:GOTO\tN\n", by_100,
             "100 GOTO 1\t5\t:GOTO\tN\n",
             at(1, "line 10: GOTO 1\t5: there is no line 15, left as written") +
                 at(1, "line 10: GOTO\tN: a computed target, left as written")},
        Case{"check_reads_past_tabs",
             "10 IF A THEN\t15\n20 GOTO 5\t:GOTO\t\"B\"\n",
             {"--check"},
             "",
             at(1, "line 10: THEN\t15: there is no line 15") +
                 at(2, "line 20: GOTO 5: there is no line 5") +
                 at(2, "line 20: GOTO\t\"B\": no line defines this label"),
             1},
        Case{"check_names_a_line_with_the_label_after_a_colon",
             "10 GOTO \"UHR\":GOSUB \"ZEIT\"\n20 A=1:\"ZEIT\"\n40: \"UHR\" PRINT\n50 :\"UHR\"\n",
             {"--check"},
             "",
             at(1,
                "line 10: GOTO \"UHR\": no line defines this label (line 40 has it after a colon, "
                "where it is no label)") +
                 at(1, "line 10: GOSUB \"ZEIT\": no line defines this label"),
             1},
        Case{"label_defined_and_after_a_colon_already_right",
             "10 GOTO \"A\"\n20 :\"A\"\n30 \"A\" END\n",
             {"--check"},
             ""},
        Case{"check_finds_nothing", "10 GOTO 20\n20 \"B\" GOTO \"B\"\n", {"--check"}, ""}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    From, Renumbering,
    testing::Values(Case{"lines_below_keep_their_numbers",
                         "10 GOTO 30\n20 GOTO 10\n30 GOTO 20\n40 GOTO 30\n",
                         {"--from", "30"},
                         "10 GOTO 30\n20 GOTO 10\n30 GOTO 20\n40 GOTO 30\n"},
                    Case{"references_in_kept_lines_follow",
                         "1 GOTO 5\n5 GOTO 7\n7 GOTO 1\n",
                         {"--from", "5", "--start", "100", "--step", "1"},
                         "1 GOTO 100\n100 GOTO 101\n101 GOTO 1\n"},
                    Case{"start_defaults_to_from",
                         "1 GOTO 5\n5 GOTO 7\n7 END\n",
                         {"--from", "4"},
                         "1 GOTO 4\n4 GOTO 14\n14 END\n"},
                    Case{"start_not_above_the_kept",
                         "10 END\n20 END\n30 END\n",
                         {"--from", "30", "--start", "20"},
                         "",
                         at(2, "line 20 keeps its number, and --start 20 is not above it"),
                         1}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    To, Renumbering,
    testing::Values(
        Case{"middle_range_renumbered",
             "10 GOTO 40\n20 GOTO 30\n30 GOTO 20\n40 GOTO 10\n50 GOTO 30\n",
             {"--from", "20", "--to", "30", "--start", "21", "--step", "2"},
             "10 GOTO 40\n21 GOTO 23\n23 GOTO 21\n40 GOTO 10\n50 GOTO 23\n"},
        Case{"without_from_from_the_first_line",
             "10 GOTO 30\n20 GOTO 10\n30 GOTO 20\n",
             {"--to", "25", "--start", "1", "--step", "1"},
             "1 GOTO 30\n2 GOTO 1\n30 GOTO 2\n"},
        Case{"start_defaults_to_from",
             "10 END\n20 GOTO 30\n30 END\n40 END\n",
             {"--from", "20", "--to", "30", "--step", "5"},
             "10 END\n20 GOTO 25\n25 END\n40 END\n"},
        Case{"last_renumbered_just_below_the_kept",
             "10 END\n20 END\n30 END\n",
             {"--to", "20", "--start", "25", "--step", "4"},
             "25 END\n29 END\n30 END\n"},
        Case{"last_renumbered_not_below_the_kept",
             "10 END\n20 END\n30 END\n",
             {"--to", "20", "--start", "25", "--step", "5"},
             "",
             at(2, "line 20 would become 30, not below line 30, which keeps its number"),
             1},
        Case{"refused_at_the_last_renumbered_line",
             "10 END\n\n20 END\r\n25 END\n30 END\n",
             {"--from", "20", "--to", "25", "--start", "100"},
             "",
             at(4, "line 25 would become 110, not below line 30, which keeps its number"),
             1}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

std::string long_line(unsigned number, std::size_t chars) {
    std::string line = std::to_string(number) + " GOTO 1:A$=\"";
    line += std::string(chars - line.size() - 1, 'x');
    return line + "\"";
}

// Line 1, `chars` long, with a GOTO to line 2.
std::string long_line_to_2(std::size_t chars) {
    // Here the line can keep its own number while its reference grows. At 252 characters, GOTO 2
    // becoming GOTO 10000 adds four and gives 256, one more than a line may have. The length has
    // the same lower bound as in long_line.
    std::string line = "1 GOTO 2:A$=\"";
    line += std::string(chars - line.size() - 1, 'x');
    return line + "\"";
}

// A refusal prints nothing on standard output and ends with status 1. The text may have 255
// characters and the converted body 252 bytes, and each limit is tested without the other:
// "1RUN2:" with 245 letters has 2+1+1+245 = 249 bytes, and 253 once the 2 becomes 10000, while the
// text is then exactly 255 long. The words "as line N" appear when the line's own number changes;
// a line that keeps its number, or is given the same one again, is reported without them.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Renumbering,
    testing::Values(Case{"numbers_not_rising",
                         "10 END\n20 END\n20 END\n",
                         {},
                         "",
                         at(3, "line 20 is not above line 20 before it"),
                         1},
                    Case{"number_above_65279",
                         "10 END\r\n65280 END\n",
                         {},
                         "",
                         at(2, "line number 65280 is above 65279"),
                         1},
                    Case{"line_over_255_characters",
                         "10 END\n" + std::string(256, 'A') + "\n",
                         {},
                         "",
                         at(2, "the line after line 10 is longer than 255 characters"),
                         1},
                    // New digits move the bytes that tell UTF-16 text: line 8
                    // and one zero byte of padding are four bytes as line 10.
                    Case{"renumbered_text_would_read_as_utf16",
                         "8\n\0"s,
                         {},
                         "",
                         "quillet-renum: PROG.BAS: the renumbered text would read as UTF-16, "
                         "which quillet refuses\n",
                         1},
                    Case{"first_line_over_255_characters",
                         "1" + std::string(255, ' ') + "\n",
                         {},
                         "",
                         at(1, "the first line is longer than 255 characters"),
                         1},
                    Case{"body_over_252_bytes",
                         "10" + std::string(253, 'A') + "\n",
                         {},
                         "",
                         at(1, "line 10 takes more than 252 bytes once converted"),
                         1},
                    Case{"numbers_past_65279",
                         "1 END\n2 END\n3 END\n",
                         {"--start", "65000", "--step", "200"},
                         "",
                         at(3, "line 3 would become line 65400, above 65279"),
                         1},
                    Case{"line_grows_past_255_characters",
                         long_line(1, 255) + "\n",
                         {"--start", "10000"},
                         "",
                         at(1, "line 1 would be 263 characters long as line 10000, more than 255"),
                         1},
                    // RUN takes two bytes for three characters, and the line's
                    // number one character: the line can grow to 253 bytes
                    // converted and still be 255 characters long.
                    Case{"body_grows_past_252_bytes",
                         "1RUN2:" + std::string(245, 'A') + "\n2 END\n",
                         {"--from", "2", "--start", "10000"},
                         "",
                         at(1, "line 1 would take 253 bytes converted, more than 252"),
                         1},
                    // A reference to a missing line, written longer than any
                    // number, stays as it is: it makes up for no growth.
                    Case{"line_grows_beside_a_long_missing_reference",
                         "9 A" + std::string(235, ' ') + "RUN 0000000000\n",
                         {"--start", "65000"},
                         "",
                         at(1, "line 9 would be 256 characters long as line 65000, more than 255"),
                         1},
                    Case{"kept_line_grows_past_255_characters",
                         long_line_to_2(252) + "\n2 END\n",
                         {"--from", "2", "--start", "10000"},
                         "",
                         at(1, "line 1 would be 256 characters long, more than 255"),
                         1},
                    Case{"line_given_its_own_number_grows",
                         long_line_to_2(252) + "\n2 END\n",
                         {"--start", "1", "--step", "9999"},
                         "",
                         at(1, "line 1 would be 256 characters long, more than 255"),
                         1},
                    Case{"line_given_its_own_number_grows_past_252_bytes",
                         "1RUN2:" + std::string(245, 'A') + "\n2 END\n",
                         {"--start", "1", "--step", "9999"},
                         "",
                         at(1, "line 1 would take 253 bytes converted, more than 252"),
                         1},
                    Case{"renumbered_line_grows_past_252_bytes_already_right",
                         "2RUN3:" + std::string(245, 'A') + "\n3 END\n",
                         {"--start", "5", "--step", "9995"},
                         "",
                         at(1, "line 2 would take 253 bytes converted as line 5, more than 252"),
                         1},
                    // The tab between the digits stays in the record until
                    // the digits are replaced: 252 bytes, not 253.
                    Case{"tab_between_digits_is_a_byte_of_the_record",
                         "1RUN1\t0:" + std::string(244, 'A') + "\n10 END\n",
                         {"--from", "2", "--start", "10000"},
                         "1RUN10000:" + std::string(244, 'A') + "\n10000 END\n"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// The three kinds of line end may be mixed in one source and each stays as it is. The end does not
// count towards the 255 characters. What follows a Ctrl-Z is copied unchanged, so the GOTO 10
// behind it keeps its number. The literal is broken after \x1A because a hex escape takes in all
// hex digits that follow, and the 20 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, Renumbering,
    testing::Values(Case{"each_line_keeps_its_end", "10 GOTO 20\r\n20 GOTO 30\r30 GOTO 10\n",
                         by_100, "100 GOTO 200\r\n200 GOTO 300\r300 GOTO 100\n"},
                    Case{"last_line_without_an_end", "10 GOTO 20\n20 GOTO 10", by_100,
                         "100 GOTO 200\n200 GOTO 100"},
                    Case{"bytes_after_ctrl_z_kept",
                         "10 GOTO 10\n\x1A"
                         "20 GOTO 10\r\n",
                         by_100,
                         "100 GOTO 100\n\x1A"
                         "20 GOTO 10\r\n"},
                    Case{"line_of_255_characters_then_its_end",
                         long_line(1, 255) + "\r\n2 END\n",
                         {"--start", "1", "--step", "1"},
                         long_line(1, 255) + "\r\n2 END\n"},
                    Case{"empty_source", "", {}, ""}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Kept as a string of its own and joined at run time: written in one literal with the program, the
// last escape would take the digits of the line number as more hex digits.
const std::string byte_order_mark = "\xEF\xBB\xBF";
// This refusal concerns the whole file, so it has no text line number and is not built by at().
const std::string utf16_refused = "quillet-renum: PROG.BAS: UTF-16 text, not ASCII\n";
// "10 A\n" in UTF-16, each byte order, with and without its mark.
const std::string utf16_little_endian(
    "1\0"
    "0\0 \0"
    "A\0\n\0",
    10);
// The length has to be given because the text holds zero bytes; here the first byte is one, and
// the constructor without a length would give an empty string. The pieces are separate literals so
// that a digit after \0 is not read as part of an octal escape. Five characters of two bytes make
// the 10.
const std::string utf16_big_endian(
    "\0"
    "1\0"
    "0\0 \0"
    "A\0\n",
    10);

// What quillet-renum reads is what quillet reads: a byte-order mark is no
// part of the first line and stays in front, UTF-16 text is refused, and so
// is every line quillet refuses.
INSTANTIATE_TEST_SUITE_P(
    WhatQuilletReads, Renumbering,
    testing::Values(
        Case{"byte_order_mark_stays_in_front",
             byte_order_mark + "10 PRINT \"HELLO\"\n20 GOTO 10\n",
             {"--start", "100"},
             byte_order_mark + "100 PRINT \"HELLO\"\n110 GOTO 100\n"},
        Case{"byte_order_mark_with_cr_lf", byte_order_mark + "10 GOTO 20\r\n20 GOTO 10\r\n", by_100,
             byte_order_mark + "100 GOTO 200\r\n200 GOTO 100\r\n"},
        Case{"byte_order_mark_with_no_number_changed",
             byte_order_mark + "10 GOTO 20\n20 GOTO 10\n",
             {},
             byte_order_mark + "10 GOTO 20\n20 GOTO 10\n"},
        Case{"byte_order_mark_under_check_already_right",
             byte_order_mark + "10 GOTO 99\n",
             {"--check"},
             "",
             at(1, "line 10: GOTO 99: there is no line 99"),
             1},
        Case{"utf16_little_endian_with_its_mark",
             "\xFF\xFE" + utf16_little_endian,
             {},
             "",
             utf16_refused,
             1},
        Case{"utf16_big_endian_with_its_mark",
             "\xFE\xFF" + utf16_big_endian,
             {},
             "",
             utf16_refused,
             1},
        Case{"utf16_little_endian_without_a_mark", utf16_little_endian, {}, "", utf16_refused, 1},
        Case{
            "utf16_big_endian_without_a_mark", utf16_big_endian, {"--check"}, "", utf16_refused, 1},
        Case{"zero_byte_in_a_numbered_line", "10 END\n20 PRINT \"A\0B\":GOTO 10\n"s, by_100, "",
             at(2, "line 20 holds a zero byte"), 1},
        Case{"zero_byte_under_check",
             "10 GOTO 10\0\n"s,
             {"--check"},
             "",
             at(1, "line 10 holds a zero byte"),
             1},
        Case{"zero_bytes_outside_numbered_lines_kept_already",
             "10 GOTO 10\nREM \0\n\0 20 GOTO 10\n"s + std::string(40, '\0'), by_100,
             "100 GOTO 100\nREM \0\n\0 20 GOTO 10\n"s + std::string(40, '\0')},
        // Zero padding is skipped at any length, and kept byte for byte; a
        // long line with a number before its zeros is refused.
        Case{"zero_padding_of_300_bytes_kept", "10 GOTO 10\n" + std::string(300, '\0'), by_100,
             "100 GOTO 100\n" + std::string(300, '\0')},
        Case{"zero_padding_between_lines_under_check",
             "10 GOTO 20\r\n" + std::string(600, '\0') + "\r\n20 GOTO 99\r\n",
             {"--check"},
             "",
             at(3, "line 20: GOTO 99: there is no line 99"),
             1},
        Case{"zero_padding_on_a_numbered_line_already_refused",
             "10 END\n20" + std::string(300, '\0'),
             {},
             "",
             at(2, "the line after line 10 is longer than 255 characters"),
             1},
        // UTF-16 without a mark whose first character is not ASCII (U+30A2).
        Case{"utf16_little_endian_first_character_not_ascii",
             "\xA2\x30\n\0"s + utf16_little_endian,
             {},
             "",
             utf16_refused,
             1},
        Case{"utf16_big_endian_first_character_not_ascii",
             "\x30\xA2\0\n"s + utf16_big_endian,
             {"--check"},
             "",
             utf16_refused,
             1}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Unlike in Case, `args` is the whole command line, source included, since many rows are about a
// source that is absent, doubled or in an odd place.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
    // For --help, of which the usage and the start of the first sentence are compared. The rest of
    // the help can then be reworded without touching this test.
    bool out_begins_only = false;

    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, GiveTheirOutputAndStatus) {
    const ArgumentCase& c = GetParam();
    TempDir dir;
    dir.write("PROG.BAS", "10 GOTO 10\n");
    // This file is there in every row, so when "-dash.bas" is refused it is because the word was
    // read as an option, not because the file was not found. After "--" the same name is a source
    // and gets renumbered.
    dir.write("-dash.bas", "5 GOTO 5\n");
    Outcome run = run_renum(c.args, dir.path());
    // Cutting at the expected length cannot hide an output that is too short: substr then returns
    // the shorter text, which differs from the expected one.
    EXPECT_EQ(c.out_begins_only ? run.out.substr(0, c.out.size()) : run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// A fault in the command line is answered with the message and the whole usage. A fault with a
// file is not, which is why the row missing_source spells its message out instead of calling this.
std::string wrong(const std::string& what) {
    return "quillet-renum: " + what + "\n" + usage;
}

// Faults in the command line and files that cannot be read give status 2, which keeps them apart
// from the status 1 of a program that is refused or has findings under --check. The numbers accept
// 1 to 65279, and rows stand just outside both ends. --to may equal --from, which renumbers a
// single line. B.BAS does not exist in the folder, so that row also shows that a second source is
// refused before its file is looked for.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentCase{
            "help", {"--help"}, usage + "\nRenumbers a PC-1500 BASIC program", "", 0, true},
        ArgumentCase{"version", {"--version"}, "quillet-renum " QUILLET_VERSION "\n", "", 0},
        ArgumentCase{"values_after_equals_and_run_on",
                     {"--start=7", "--step=3", "PROG.BAS"},
                     "7 GOTO 7\n",
                     "",
                     0},
        ArgumentCase{"double_dash_before_a_dash_name", {"--", "-dash.bas"}, "10 GOTO 10\n", "", 0},
        ArgumentCase{"no_source", {}, "", wrong("no source given"), 2},
        ArgumentCase{"two_sources",
                     {"PROG.BAS", "B.BAS"},
                     "",
                     wrong("one source at a time, not also B.BAS"),
                     2},
        ArgumentCase{
            "unknown_option", {"--renum", "PROG.BAS"}, "", wrong("unknown option --renum"), 2},
        ArgumentCase{
            "dash_name_is_an_option", {"-dash.bas"}, "", wrong("unknown option -dash.bas"), 2},
        ArgumentCase{
            "start_without_value", {"PROG.BAS", "--start"}, "", wrong("--start needs a value"), 2},
        ArgumentCase{"start_zero",
                     {"--start", "0", "PROG.BAS"},
                     "",
                     wrong("--start takes a whole number from 1 to 65279, not 0"),
                     2},
        ArgumentCase{"step_zero",
                     {"--step=0", "PROG.BAS"},
                     "",
                     wrong("--step takes a whole number from 1 to 65279, not 0"),
                     2},
        ArgumentCase{"step_too_large",
                     {"--step", "65280", "PROG.BAS"},
                     "",
                     wrong("--step takes a whole number from 1 to 65279, not 65280"),
                     2},
        ArgumentCase{"from_not_a_number",
                     {"--from", "1e3", "PROG.BAS"},
                     "",
                     wrong("--from takes a whole number from 1 to 65279, not 1e3"),
                     2},
        ArgumentCase{"to_below_from",
                     {"--from", "30", "--to", "20", "PROG.BAS"},
                     "",
                     wrong("--to 20 is below --from 30"),
                     2},
        ArgumentCase{"to_equal_to_from",
                     {"--from", "10", "--to=10", "--start", "5", "PROG.BAS"},
                     "5 GOTO 5\n",
                     "",
                     0},
        ArgumentCase{"to_without_value", {"PROG.BAS", "--to"}, "", wrong("--to needs a value"), 2},
        ArgumentCase{"to_too_large",
                     {"--to", "65280", "PROG.BAS"},
                     "",
                     wrong("--to takes a whole number from 1 to 65279, not 65280"),
                     2},
        ArgumentCase{"check_refuses_to",
                     {"--check", "--to", "5", "PROG.BAS"},
                     "",
                     wrong("--check takes only the source, not --to"),
                     2},
        ArgumentCase{"output_and_in_place",
                     {"-o", "NEW.BAS", "--in-place", "PROG.BAS"},
                     "",
                     wrong("-o and --in-place name two places for one program"),
                     2},
        ArgumentCase{"in_place_on_standard_input",
                     {"--in-place", "-"},
                     "",
                     wrong("--in-place cannot write back to standard input"),
                     2},
        ArgumentCase{"check_alone",
                     {"--check", "--start", "5", "PROG.BAS"},
                     "",
                     wrong("--check takes only the source, not --start"),
                     2},
        ArgumentCase{"missing_source",
                     {"NONE.BAS"},
                     "",
                     "quillet-renum: NONE.BAS: cannot read: No such file or directory\n",
                     2}),
    [](const testing::TestParamInfo<ArgumentCase>& p) { return std::string(p.param.name); });

// Facts of Linux: file modes, symbolic links, /dev/full.
bool linux_facts() {
    // The answer depends on the renumberer under test and not on the system the test runs on,
    // since a Windows build can be run here through Wine. Tests ask it before they count on
    // signals, modes or special files.
    return !renumberer.is_windows();
}

// Standard output closed, or its reader gone, or not used at all; standard
// error closed. A reader that goes away ends the run as it ends a filter:
// by SIGPIPE, or where that cannot end it (Windows has none, or the signal
// is blocked) with status 2, and without a word.
struct StreamCase {
    const char* name;
    std::vector<std::string> args;  // PROG.BAS follows them
    e2e::ChildSetup setup;
    std::string out;
    std::string err;
    int status;                 // -1 when a signal ends the run
    int signal = 0;             // the signal that ends it
    std::string new_file = "";  // NEW.BAS afterwards; "" for none
    std::string source = "5 GOTO 7\n7 GOTO 5\n";
    // Whether the row also holds for a Windows renumberer; the test skips it there otherwise.
    // Being the last field of a struct filled by position, it can be set only after all the
    // others, so rows that set it repeat the default values before it.
    bool windows_too = false;

    friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

class StandardStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreams, GiveTheOutputTheMessagesAndTheStatus) {
    const StreamCase& c = GetParam();
    if (!linux_facts() && !c.windows_too) GTEST_SKIP() << "closed streams and signals of Linux";
    TempDir dir;
    dir.write("PROG.BAS", c.source);
    std::vector<std::string> args = c.args;
    args.push_back("PROG.BAS");
    // The setup is applied to the renumberer's own process, so the test keeps its standard streams
    // and its handling of signals.
    Outcome run = renumberer.run(args, dir.path(), c.setup);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.signal, c.signal);
    EXPECT_EQ(dir.read("PROG.BAS"), c.source);
    // An empty new_file means that NEW.BAS must not exist, which the comparison of the folder's
    // entries checks. The listing is compared in order, and NEW.BAS sorts before PROG.BAS, hence
    // the insertion at the front.
    std::vector<std::string> files = {"PROG.BAS"};
    if (!c.new_file.empty()) {
        EXPECT_EQ(dir.read("NEW.BAS"), c.new_file);
        files.insert(files.begin(), "NEW.BAS");
    }
    EXPECT_EQ(dir.entries(), files);
}

// What the default source gives with the default numbers: 5 becomes 10 and 7 becomes 20, and the
// two lines go on pointing at each other.
const std::string swapped_renumbered = "10 GOTO 20\n20 GOTO 10\n";

// Descriptor 1 is standard output and 2 is standard error. A newly opened file gets the lowest
// free descriptor, so with one of these closed NEW.BAS could take its place. That is why the row
// with standard error closed uses a source with a finding, GOTO 99: the message must not land in
// the file, which holds the program line alone. An ignored SIGPIPE stays ignored in a started
// program, so the row where the caller ignores it passes only when the run still ends by the
// signal.
INSTANTIATE_TEST_SUITE_P(
    Output, StandardStreams,
    testing::Values(StreamCase{"dash_is_standard_output",
                               {"-o", "-"},
                               {},
                               swapped_renumbered,
                               "",
                               0,
                               0,
                               "",
                               "5 GOTO 7\n7 GOTO 5\n",
                               true},
                    StreamCase{"closed_standard_output",
                               {},
                               e2e::closed_stream(1),
                               "",
                               "quillet-renum: cannot write the output: Bad file descriptor\n",
                               2},
                    StreamCase{"closed_standard_output_unused_as_before",
                               {"-o", "NEW.BAS"},
                               e2e::closed_stream(1),
                               "",
                               "",
                               0,
                               0,
                               swapped_renumbered},
                    StreamCase{"closed_standard_error_keeps_findings_out_of_the_file_as_before",
                               {"-o", "NEW.BAS"},
                               e2e::closed_stream(2),
                               "",
                               "",
                               0,
                               0,
                               "10 GOTO 99\n",
                               "5 GOTO 99\n"},
                    StreamCase{"reader_gone_ends_the_run_by_sigpipe",
                               {},
                               e2e::pipe_without_reader(1),
                               "",
                               "",
                               -1,
                               SIGPIPE},
                    StreamCase{"reader_gone_ends_the_run_by_sigpipe_though_the_caller_ignores_it",
                               {},
                               e2e::pipe_without_reader(1, e2e::PipeSignal::ignored),
                               "",
                               "",
                               -1,
                               SIGPIPE},
                    StreamCase{"reader_gone_ends_the_run_quietly_where_sigpipe_cannot",
                               {},
                               e2e::pipe_without_reader(1, e2e::PipeSignal::blocked),
                               "",
                               "",
                               2,
                               0,
                               "",
                               "5 GOTO 7\n7 GOTO 5\n",
                               true}),
    [](const testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

TEST(Files, OutputFileInsteadOfStandardOutput) {
    TempDir dir;
    dir.write("PROG.BAS", "10 GOTO 10\n");
    // Both spellings with the name joined to the option; the tables use the one with a separate
    // word. In the second round NEW.BAS is already there from the first, so it also covers writing
    // over an existing output.
    for (const char* option : {"-oNEW.BAS", "--output=NEW.BAS"}) {
        Outcome run = run_renum({"--start", "5", option, "PROG.BAS"}, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(dir.read("NEW.BAS"), "5 GOTO 5\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"NEW.BAS", "PROG.BAS"}));
    }
}

// An output that cannot be made is a file error, and the source stays.
TEST(Files, OutputThatCannotBeMade) {
    struct Output {
        const char* name;
        std::string err;
    };
    // Opening a directory for writing fails with a different error on Windows, and the message
    // passes on the system's own words.
    std::string directory_refusal =
        renumberer.is_windows() ? "Permission denied" : "Is a directory";
    for (const Output& o :
         {Output{"NONE/NEW.BAS", "No such file or directory"}, Output{"DIR", directory_refusal}}) {
        TempDir dir;
        dir.write("PROG.BAS", "10 GOTO 10\n");
        // Made in both rounds, though one of them writes to NONE, so that the same listing at the
        // end fits both. That listing also shows that no half-made file stays behind.
        ASSERT_EQ(::mkdir((dir / "DIR").c_str(), 0755), 0);
        Outcome run = run_renum({"-o", o.name, "PROG.BAS"}, dir.path());
        EXPECT_EQ(run.err,
                  "quillet-renum: " + std::string(o.name) + ": cannot write: " + o.err + "\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(dir.read("PROG.BAS"), "10 GOTO 10\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"DIR", "PROG.BAS"}));
    }
}

TEST(Files, InPlaceReplacesTheSource) {
    TempDir dir;
    dir.write("PROG.BAS", "10 GOTO 20\r\n20 GOTO 10\r\n");
    Outcome run = run_renum({"--in-place", "--step", "5", "PROG.BAS"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.read("PROG.BAS"), "10 GOTO 15\r\n15 GOTO 10\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"});
}

TEST(Files, RefusedInPlaceLeavesTheSource) {
    TempDir dir;
    dir.write("PROG.BAS", "10 END\n5 END\n");
    Outcome run = run_renum({"--in-place", "PROG.BAS"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("PROG.BAS"), "10 END\n5 END\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"});
}

TEST(Files, StandardInput) {
    TempDir dir;
    // The Ctrl-Z follows the digits directly: "1 0" must end there and become 1, while the Ctrl-Z
    // and the carriage return after it come out unchanged. The listing of bytes in hex below makes
    // such a difference visible.
    dir.write("PROG.BAS", "10 GOTO 20\r\n20 GOTO 1 0\x1A\r");
    Outcome run = run_shell("--start 1 --step 1 - < PROG.BAS", dir.path());
    EXPECT_EQ(to_hex(run.out), to_hex("1 GOTO 2\r\n2 GOTO 1\x1A\r"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    run = run_shell("--check - < PROG.BAS", dir.path());
    EXPECT_EQ(run.status, 0);
    dir.write("BAD.BAS", "10 GOTO 5\n");
    // Messages call standard input "-", in the place where a file's name would stand.
    run = run_shell("--check - < BAD.BAS", dir.path());
    EXPECT_EQ(run.err, "quillet-renum: -:1: line 10: GOTO 5: there is no line 5\n");
    EXPECT_EQ(run.status, 1);
}

// Runs the shell command `script` in `dir`, in which "$@" starts
// quillet-renum.
Outcome run_script(const std::string& script, const std::string& dir) {
    // The script must keep the quotes around "$@", or the shell would split the words of the
    // command that starts the program again.
    return renumberer.run_script(script, dir);
}

// Runs quillet-renum with `args`, with what the shell command `feed` writes
// coming in on a pipe.
Outcome run_piped(const std::string& feed, const std::string& args, const std::string& dir) {
    // `feed` and `args` go into the script as they are, so either may hold several words or
    // options. A pipeline ends with the status of its last command, so the status a test sees is
    // that of quillet-renum and a failing `feed` does not show in it.
    return run_script(feed + " | \"$@\" " + args, dir);
}

// A byte-order mark stays in front of what is written, wherever it goes.
TEST(Files, ByteOrderMarkThroughStandardInputAndInPlace) {
    TempDir dir;
    const std::string source =
        "\xEF\xBB\xBF"
        "10 GOTO 20\r\n20 GOTO 10\r\n";
    const std::string renumbered =
        "\xEF\xBB\xBF"
        "100 GOTO 200\r\n200 GOTO 100\r\n";
    dir.write("PROG.BAS", source);
    Outcome run = run_shell("--start 100 --step 100 - < PROG.BAS", dir.path());
    EXPECT_EQ(to_hex(run.out), to_hex(renumbered));
    EXPECT_EQ(run.status, 0) << run.err;
    // Uses the same PROG.BAS as the run before, which only read it through the redirection. Both
    // ways must therefore give the same bytes.
    run = run_renum({"--in-place", "--start", "100", "--step", "100", "PROG.BAS"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(to_hex(dir.read("PROG.BAS")), to_hex(renumbered));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PROG.BAS"});
}

// A pipe is read once, whole, like a file: -, /dev/stdin and a name the
// shell makes for a pipe alike.
TEST(Files, SourceOnAPipe) {
    TempDir dir;
    dir.write("PROG.BAS", "10 GOTO 20\n20 GOTO 10\n");
    dir.write("BAD.BAS", "10 GOTO 99\n");
    Outcome run = run_piped("cat PROG.BAS", "--start 100 -", dir.path());
    EXPECT_EQ(run.out, "100 GOTO 110\n110 GOTO 100\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // /dev/stdin is a name of Linux, so for a Windows renumberer the test ends after the run with
    // "-". The runs that follow repeat the same program under that name, to standard output, to a
    // file and under --check, where the message gives the name as typed.
    if (!linux_facts()) return;
    run = run_piped("cat PROG.BAS", "--start 100 /dev/stdin", dir.path());
    EXPECT_EQ(run.out, "100 GOTO 110\n110 GOTO 100\n");
    EXPECT_EQ(run.status, 0) << run.err;
    run = run_piped("cat PROG.BAS", "--start 100 -o OUT.BAS /dev/stdin", dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("OUT.BAS"), "100 GOTO 110\n110 GOTO 100\n");
    run = run_piped("cat BAD.BAS", "--check /dev/stdin", dir.path());
    EXPECT_EQ(run.err, "quillet-renum: /dev/stdin:1: line 10: GOTO 99: there is no line 99\n");
    EXPECT_EQ(run.status, 1);
}

// A source that cannot be read whole ends the run with status 2 and says
// why; one without end is refused before it takes all memory, under a limit
// of 1 GiB of address space, which holding it all would pass. Standard input
// is named as such.
TEST(Files, SourcesThatCannotBeReadWhole) {
    // Begins with the colon because the name of the source goes in front of it: "/dev/zero", "-"
    // or "SPARSE.BAS".
    const std::string too_large = ": larger than 256 MiB, more than any program\n";
    struct Unread {
        const char* name;
        std::string script;  // "$@" starts quillet-renum
        std::string err;
        bool windows_too = false;
    } cases[] = {
        {"a directory", "\"$@\" .", "quillet-renum: .: cannot read: Is a directory\n", true},
        {"a directory under --check", "\"$@\" --check .",
         "quillet-renum: .: cannot read: Is a directory\n", true},
        {"a directory as standard input", "\"$@\" - < .",
         "quillet-renum: cannot read standard input: Is a directory\n"},
        {"standard input closed", "\"$@\" - <&-",
         "quillet-renum: cannot read standard input: Bad file descriptor\n"},
        {"standard input closed under --check", "\"$@\" --check - <&-",
         "quillet-renum: cannot read standard input: Bad file descriptor\n"},
        {"endless zero bytes", "\"$@\" /dev/zero", "quillet-renum: /dev/zero" + too_large},
        {"an endless pipe", "yes | \"$@\" -", "quillet-renum: -" + too_large},
        {"an endless pipe under --check", "yes 10 | \"$@\" --check -",
         "quillet-renum: -" + too_large},
        {"a sparse file of 100 GB", "\"$@\" SPARSE.BAS", "quillet-renum: SPARSE.BAS" + too_large},
        {"a sparse file of 100 GB as standard input", "\"$@\" - < SPARSE.BAS",
         "quillet-renum: -" + too_large},
    };
    TempDir dir;
    dir.write("SPARSE.BAS", "");
    // Growing the empty file sets its size without writing data, so on a file system with sparse
    // files it takes up next to no space. The ULL is needed because 100 shifted by 30 bits,
    // 107374182400, does not fit in 32 bits.
    std::filesystem::resize_file(dir / "SPARSE.BAS", 100ULL << 30);
    e2e::ChildSetup limit = e2e::endless_input_limit(renumberer);
    // All rows share one folder, which works because none of them writes a file. Each ends with
    // status 2 and an empty standard output, so nothing of a source that was read in part gets
    // out.
    for (const Unread& c : cases) {
        SCOPED_TRACE(c.name);
        if (!linux_facts() && !c.windows_too) continue;
        Outcome run = renumberer.run_script(c.script, dir.path(), limit);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 2);
    }
}

TEST(Files, SourceIsAFifo) {
    if (!linux_facts()) GTEST_SKIP() << "FIFOs of Linux";
    TempDir dir;
    dir.write("PROG.BAS", "10 GOTO 20\n20 GOTO 10\n");
    // Opening a FIFO waits until the other end is opened too, so the scripts below put the writer
    // in the background and then start the renumberer. Should a run hang all the same, `timeout`
    // ends it after 60 seconds, and the check of the status fails instead of the whole test
    // program standing still.
    ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
    // A FIFO opened more than once would wait for a second writer for ever.
    Outcome run = run_script("cat PROG.BAS > FIFO & timeout 60 \"$@\" --start 100 -o OUT.BAS FIFO",
                             dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("OUT.BAS"), "100 GOTO 110\n110 GOTO 100\n");
    // The first writer is finished and gone by now, so this run needs a writer of its own on the
    // same FIFO.
    run = run_script("echo '10 GOTO 99' > FIFO & timeout 60 \"$@\" --check FIFO", dir.path());
    EXPECT_EQ(run.err, "quillet-renum: FIFO:1: line 10: GOTO 99: there is no line 99\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Files, InPlaceKeepsThePermissionBitsAndTheLink) {
    if (!linux_facts()) GTEST_SKIP() << "file modes and links of Linux";
    TempDir dir;
    dir.write("REAL.BAS", "10 GOTO 10\n");
    // The mode is neither 0644 nor 0600, which new files commonly get, so a replacement that did
    // not take over the old file's mode would most likely show.
    ASSERT_EQ(::chmod((dir / "REAL.BAS").c_str(), 0640), 0);
    // The target is a bare name, which the system looks up from the folder the link stands in, not
    // from where the test runs.
    ASSERT_EQ(::symlink("REAL.BAS", (dir / "LINK.BAS").c_str()), 0);
    Outcome run = run_renum({"--in-place", "--start", "3", "LINK.BAS"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("REAL.BAS"), "3 GOTO 3\n");
    // lstat looks at the link itself and stat at the file behind it. Had the run put its new file
    // in the place of the name it was given, LINK.BAS would now be a regular file and REAL.BAS
    // would still hold the old program.
    struct stat link, real;
    ASSERT_EQ(::lstat((dir / "LINK.BAS").c_str(), &link), 0);
    ASSERT_EQ(::stat((dir / "REAL.BAS").c_str(), &real), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    // The mask leaves out the bits for the type of file and keeps the permissions with the set-id
    // and sticky bits.
    EXPECT_EQ(real.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LINK.BAS", "REAL.BAS"}));
}

// A file the user may not write: -o refuses it and changes nothing;
// --in-place replaces it, as editors that write a file in place do, and it
// stays read-only. A folder that takes no new file from the user (mode
// 0555): -o and --in-place write the program over a file there that the
// user may write, once it is whole; a new file there is refused with the
// folder's name as typed, and a file the user may not write is refused. The
// user is an ordinary one, for whom file modes count, who owns the folder
// and its files. For Windows the file is marked read-only, which Wine shows
// for a file of mode 0444 whoever runs it. Rows whose names end
// in "as before" hold what does not change.
TEST(Files, ReadOnlyFileOrFolder) {
    if (linux_facts() && ::geteuid() != 0) GTEST_SKIP() << "skipped: needs root";
    // Longer than anything the runs write: were a file written over without being cut to its new
    // length, the tail of this text would still be there and the comparison would fail.
    const std::string old = "old program, a longer one than the new\n";
    struct ReadOnlyCase {
        const char* name;
        std::vector<std::string> args;
        mode_t folder_mode;  // 0: the folder takes new files
        mode_t file_mode;    // of PROG.BAS and NEW.BAS
        e2e::ChildSetup setup;
        std::string err;
        int status;
        std::string program;   // PROG.BAS afterwards
        std::string existing;  // NEW.BAS afterwards
    } cases[] = {
        {"-o over a read-only file refused, as before",
         {"-o", "NEW.BAS", "PROG.BAS"},
         0,
         0444,
         {},
         "quillet-renum: NEW.BAS: cannot write: Permission denied\n",
         2,
         "5 GOTO 5\n",
         old},
        {"--in-place replaces a read-only file, as before",
         {"--in-place", "PROG.BAS"},
         0,
         0444,
         {},
         "",
         0,
         "10 GOTO 10\n",
         old},
        {"folder refusing, -o over a file there",
         {"-o", "NEW.BAS", "PROG.BAS"},
         0555,
         0644,
         {},
         "",
         0,
         "5 GOTO 5\n",
         "10 GOTO 10\n"},
        {"folder refusing, --in-place",
         {"--in-place", "PROG.BAS"},
         0555,
         0644,
         {},
         "",
         0,
         "10 GOTO 10\n",
         old},
        {"folder refusing, -o a new file",
         {"-o", "rodir/X.BAS", "PROG.BAS"},
         0555,
         0644,
         {},
         "quillet-renum: rodir: cannot make a file here: Permission denied\n",
         2,
         "5 GOTO 5\n",
         old},
        {"folder refusing, -o a new file by a bare name",
         {"-o", "X.BAS", "PROG.BAS"},
         0555,
         0644,
         {},
         "quillet-renum: .: cannot make a file here: Permission denied\n",
         2,
         "5 GOTO 5\n",
         old},
        {"folder refusing, -o over a file there beyond the size limit",
         {"--start", "1000", "-o", "NEW.BAS", "PROG.BAS"},
         0555,
         0644,
         e2e::size_limit(10),
         "quillet-renum: NEW.BAS: cannot write: File too large\n",
         2,
         "5 GOTO 5\n",
         old},
        {"folder refusing, -o over a read-only file refused, as before",
         {"-o", "NEW.BAS", "PROG.BAS"},
         0555,
         0444,
         {},
         "quillet-renum: NEW.BAS: cannot write: Permission denied\n",
         2,
         "5 GOTO 5\n",
         old},
        {"folder refusing, --in-place of a read-only file refused, as before",
         {"--in-place", "PROG.BAS"},
         0555,
         0444,
         {},
         "quillet-renum: PROG.BAS: cannot write: Permission denied\n",
         2,
         "5 GOTO 5\n",
         old},
    };
    // Every row gets a fresh folder. The row with the size limit writes "1000 GOTO 1000\n", 15
    // bytes against a limit of 10, into a folder where no new file can be made. The old NEW.BAS
    // must survive whole even so, which means the failure has to come before its contents are
    // touched.
    for (const ReadOnlyCase& c : cases) {
        if (!linux_facts() && c.folder_mode != 0) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Named by a single row, for the refusal that gives the folder as typed, but made in all
        // of them so that one expected listing serves the whole table.
        ASSERT_EQ(::mkdir((dir / "rodir").c_str(), 0555), 0);
        dir.write("PROG.BAS", "5 GOTO 5\n");
        dir.write("NEW.BAS", old);
        for (const char* name : {"PROG.BAS", "NEW.BAS", "rodir"}) {
            if (std::string(name) != "rodir") {
                ASSERT_EQ(::chmod((dir / name).c_str(), c.file_mode), 0);
            }
            // Giving a file to another user takes root, which the check at the top of the test
            // makes sure of on Linux.
            if (linux_facts()) e2e::give_to_ordinary_user(dir / name);
        }
        Outcome run;
        if (linux_facts()) {
            e2e::CopyForOrdinaryUser copy(renumberer);
            // The folder changes hands after the files in it have been written and is closed to
            // new files last, right before the run. The ordinary user then owns it, so what stops
            // a new file there is the folder's mode and not its owner.
            e2e::give_to_ordinary_user(dir.path());
            if (c.folder_mode != 0) {
                ASSERT_EQ(::chmod(dir.path().c_str(), c.folder_mode), 0);
            }
            run = e2e::run_program(copy.command(c.args), dir.path(), c.setup);
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        } else {
            run = run_renum(c.args, dir.path());
        }
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(dir.read("PROG.BAS"), c.program);
        EXPECT_EQ(dir.read("NEW.BAS"), c.existing);
        struct stat info;
        ASSERT_EQ(::stat((dir / "PROG.BAS").c_str(), &info), 0);
        // Compares the write bits alone: 0 for a file of mode 0444 and 0200 for 0644. That holds
        // the read-only state of a file that --in-place replaced, in a form that also fits a
        // Windows renumberer, for which the other bits need not match.
        EXPECT_EQ(info.st_mode & 0222, c.file_mode & 0222) << "PROG.BAS's mode changed";
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"NEW.BAS", "PROG.BAS", "rodir"}));
    }
}

// 60000 lines, each with a reference and a long string: 14 MB, which takes
// the renumberer long enough to write that a test can end it meanwhile.
std::string large_program() {
    // Each line refers to itself, so there are no findings to print. Run with --start 2 --step 1,
    // every number and reference goes up by one, which makes the new text differ from the old from
    // the first byte on. The limits hold: the highest number becomes 60001, and the longest line
    // has 5+6+5+8+200+1 = 225 characters.
    std::string source;
    const std::string digits(200, '7');
    for (unsigned n = 1; n <= 60000; ++n) {
        std::string number = std::to_string(n);
        source += number + " GOTO " + number + ":PRINT \"" + digits + "\"\n";
    }
    return source;
}

// Ended by a signal that can be caught while it writes its new file: the run
// removes that file, the source and the output stay as they were, and the
// signal still ends the run. Of these Wine passes SIGINT alone to a Windows
// program, as Ctrl-C. The scratch files of the run go to a folder of the
// test's.
TEST(Files, InterruptedRunRemovesItsNewFile) {
    const std::string source = large_program();
    const std::string old_output = "1 END\n";
    for (const char* output : {"-o", "--in-place"}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(output) + ", " + strsignal(signal));
            if (!linux_facts() && signal != SIGINT) continue;
            TempDir dir, scratch;
            std::vector<std::string> args = {"--start", "2", "--step", "1"};
            if (output == std::string("-o")) args.insert(args.end(), {"-o", "NEW.BAS"});
            if (output == std::string("--in-place")) args.push_back("--in-place");
            args.push_back("PROG.BAS");
            // `env` sets TMPDIR for the renumberer alone, and the command that starts it follows
            // as the rest of the words.
            std::vector<std::string> argv = {"env", "TMPDIR=" + scratch.path()};
            for (const std::string& word : renumberer.command(args)) argv.push_back(word);
            e2e::SignalledRun run;
            // The signal has to arrive while the new file exists, which depends on timing, so a
            // round gets up to three tries. Starting with true makes the loop run at least once.
            bool ended_first = true;
            for (int tries = 0; tries < 3 && ended_first; ++tries) {
                // Files left from an earlier try must go first: the condition passed to
                // signal_when holds as soon as new_files() lists anything, and an old leftover
                // would set off the signal before the run has made its own file.
                for (const std::string& name : dir.new_files()) std::remove((dir / name).c_str());
                dir.write("PROG.BAS", source);
                dir.write("NEW.BAS", old_output);
                // The appearance of a new file in the folder is the sign that writing has begun.
                // It has to be watched from outside, as the run itself prints nothing at that
                // point.
                run = e2e::signal_when(e2e::start_program(argv, dir.path()), signal,
                                       [&] { return !dir.new_files().empty(); });
                // A run that ended before the signal proves nothing.
                ended_first = run.finished_first || dir.read("NEW.BAS") != old_output ||
                              dir.read("PROG.BAS") != source;
            }
            // Without this the checks below would judge a run that was never interrupted. When all
            // three tries end too early the round fails rather than passing for nothing.
            ASSERT_FALSE(ended_first) << "the run ended before the signal";
            if (linux_facts()) {
                EXPECT_TRUE(run.ended_by(signal)) << run.wait_status;
            }
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure,
            // some 14 MB each.
            EXPECT_TRUE(dir.read("PROG.BAS") == source) << "the source was touched";
            EXPECT_EQ(dir.read("NEW.BAS"), old_output);
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"NEW.BAS", "PROG.BAS"}));
        }
    }
}

// In a folder that takes no new file, ended by SIGINT, SIGTERM or SIGHUP at
// many moments, among them just as the file begins to change: -o and
// --in-place leave the old file whole or the new one whole, never a mix.
TEST(ReadOnlyFolder, InterruptedAtAnyMomentLeavesAWholeFile) {
    if (!linux_facts()) GTEST_SKIP() << "file modes and signals of Linux";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user through setpriv";
    const std::string source = large_program();
    // Made of a letter that cannot be taken for a piece of the new program, so a mix of old and
    // new would be plain to see.
    const std::string old_output(3'000'000, 'Z');
    e2e::CopyForOrdinaryUser copy(renumberer);
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "--in-place" : "-o");
        std::vector<std::string> args = {"--start", "2", "--step", "1"};
        if (in_place) args.push_back("--in-place");
        if (!in_place) args.insert(args.end(), {"-o", "NEW.BAS"});
        args.push_back("PROG.BAS");
        // One folder serves all the interrupted runs of a mode, so the first function below has to
        // put everything back before each start: the folder open, both files with their old
        // contents and the ordinary user as owner, then the folder closed again.
        TempDir dir;
        e2e::interrupt_runs(
            [&] {
                ::chmod(dir.path().c_str(), 0755);
                dir.write("PROG.BAS", source);
                dir.write("NEW.BAS", old_output);
                for (const char* name : {"PROG.BAS", "NEW.BAS", "."})
                    e2e::give_to_ordinary_user(dir / name);
                ::chmod(dir.path().c_str(), 0555);
                // Started last, when the folder already refuses new files; the run is then forced
                // to write over the existing file, which is the case this test is about.
                return e2e::start_program(copy.command(args), dir.path());
            },
            dir / (in_place ? "PROG.BAS" : "NEW.BAS"), in_place ? source : old_output, 12, 4,
            [&] {
                // The file the run was not asked to write must be untouched: NEW.BAS under
                // --in-place, the source under -o. The other one, which may be old or new, is the
                // file named to interrupt_runs above.
                EXPECT_TRUE(in_place ? dir.read("NEW.BAS") == old_output
                                     : dir.read("PROG.BAS") == source);
                EXPECT_EQ(dir.entries(), (std::vector<std::string>{"NEW.BAS", "PROG.BAS"}));
            });
    }
}

// The renumberer reads its source once, into memory, and makes no scratch
// file: run with TMPDIR naming an empty folder and killed once it writes
// the program, it leaves that folder empty.
TEST(Files, KilledRunLeavesTmpdirEmpty) {
    if (!linux_facts()) GTEST_SKIP() << "a Windows program takes its folder from TEMP";
    TempDir dir, scratch;
    dir.write("PROG.BAS", large_program());
    std::vector<std::string> argv = {"env", "TMPDIR=" + scratch.path()};
    for (const std::string& word :
         renumberer.command({"--start", "2", "--step", "1", "-o", "NEW.BAS", "PROG.BAS"}))
        argv.push_back(word);
    // SIGKILL cannot be caught, so the run has no chance to tidy up, and a scratch file in TMPDIR
    // would still be there afterwards. The unfinished new file beside NEW.BAS may remain for the
    // same reason, which is why `dir` is not checked.
    e2e::SignalledRun run = e2e::signal_when(e2e::start_program(argv, dir.path()), SIGKILL,
                                             [&] { return !dir.new_files().empty(); });
    ASSERT_TRUE(run.ended_by(SIGKILL)) << "the run ended before the kill";
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{});
}

TEST(Files, FullDeviceIsNoSuccess) {
    if (!linux_facts()) GTEST_SKIP() << "/dev/full";
    TempDir dir;
    std::string source;
    for (int line = 1; line <= 3000; ++line) source += std::to_string(line) + " GOTO 1\n";
    dir.write("PROG.BAS", source);
    Outcome run = run_shell("PROG.BAS > /dev/full", dir.path());
    EXPECT_EQ(run.err, "quillet-renum: cannot write the output: No space left on device\n");
    EXPECT_EQ(run.status, 2);
    // Named as an output, the device must be written to as it is. A new file put in its place
    // would succeed, and the error expected here would not come.
    run = run_renum({"-o", "/dev/full", "PROG.BAS"}, dir.path());
    EXPECT_EQ(run.err, "quillet-renum: /dev/full: cannot write: No space left on device\n");
    EXPECT_EQ(run.status, 2);
}

// A size limit (ulimit -f) that the program passes: the write that meets it
// fails as a full disk would, whether the program goes to standard output
// (a file here) or to -o over an old file, which stays. The limit leaves
// room for the run's scratch files.
TEST(Files, FileSizeLimitIsNoSuccess) {
    if (!linux_facts()) GTEST_SKIP() << "SIGXFSZ, which a Windows program does not handle";
    std::string source;
    // Thirty lines of a little over 200 characters make more than 6000 bytes, which passes the
    // limit of 4096 set below. PROG.BAS itself is written by the test, outside the limit.
    for (int line = 1; line <= 30; ++line)
        source += std::to_string(line) + " REM " + std::string(200, 'x') + "\n";
    struct LimitCase {
        const char* name;
        std::vector<std::string> args;
        std::string output;  // the file standard output goes to, or ""
        std::string err;
    } cases[] = {
        {"standard output",
         {"PROG.BAS"},
         "OUT.BAS",
         "quillet-renum: cannot write the output: File too large\n"},
        {"-o",
         {"-o", "NEW.BAS", "PROG.BAS"},
         "",
         "quillet-renum: NEW.BAS: cannot write: File too large\n"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, scratch;
        dir.write("PROG.BAS", source);
        dir.write("NEW.BAS", "1 END\n");
        std::vector<std::string> argv = {"env", "TMPDIR=" + scratch.path()};
        for (const std::string& word : renumberer.command(c.args)) argv.push_back(word);
        // Going past the limit raises SIGXFSZ, which by default ends a process. The message and
        // status 2 expected here can come only from a run that outlives the signal and sees the
        // failed write.
        Outcome run = e2e::run_program(argv, dir.path(), e2e::size_limit(4096, c.output));
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(dir.read("PROG.BAS"), source);
        EXPECT_EQ(dir.read("NEW.BAS"), "1 END\n");
        std::vector<std::string> files = {"NEW.BAS", "PROG.BAS"};
        // Put in the middle because the listing is compared in order: NEW.BAS, OUT.BAS, PROG.BAS.
        // What OUT.BAS holds is not checked, since the part written before the limit may stay in
        // it.
        if (!c.output.empty()) files.insert(files.begin() + 1, c.output);
        EXPECT_EQ(dir.entries(), files);
    }
}

// The records quillet makes of a source, in a directory of their own.
std::vector<oracle::Record> converted(const std::string& source) {
    // The folder of its own keeps PROG.IMG out of the folders whose contents the tests compare,
    // and lets two sources be converted under the same name.
    TempDir dir;
    dir.write("PROG.BAS", source);
    Outcome run = e2e::run_converter({"PROG", "/Q"}, dir.path());
    // An EXPECT and not an ASSERT, which returns without a value and so cannot stand in a function
    // that returns one. After a failed conversion the function goes on with whatever it can read.
    EXPECT_EQ(run.status, 0);
    std::string image = dir.read("PROG.IMG");
    // The span only looks into `image`, which ends with this function; the records that come back
    // are vectors with bytes of their own and outlast it.
    return oracle::records_of(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
}

// Equal record for record; else the first record that differs, in hex.
testing::AssertionResult same_records(const std::vector<oracle::Record>& got,
                                      const std::vector<oracle::Record>& expected) {
    if (got == expected) return testing::AssertionSuccess();
    // Counts from 0 and stops at the first difference or at the end of the shorter list. When
    // `got` has 3 records that equal the first 3 of 4 expected ones, k is 3 and the message shows
    // (none) against the fourth record.
    std::size_t k = 0;
    while (k < got.size() && k < expected.size() && got[k] == expected[k]) ++k;
    auto hex_of = [](const std::vector<oracle::Record>& records, std::size_t at) {
        if (at >= records.size()) return std::string("(none)");
        return to_hex(std::string(records[at].begin(), records[at].end()));
    };
    return testing::AssertionFailure()
           << "record " << k << " of " << got.size() << " (expected " << expected.size()
           << "): " << hex_of(got, k) << "\n  expected: " << hex_of(expected, k);
}

std::vector<std::string> options_of(const oracle::Renumbering& how) {
    std::vector<std::string> args = {"--start", std::to_string(how.start), "--step",
                                     std::to_string(how.step)};
    // In oracle::Renumbering 0 stands for a bound that is not set. It must not be passed on, as
    // the program takes 1 to 65279 and refuses a 0. --start is given in all cases, so its default
    // from --from is not used here.
    if (how.from != 0) args.insert(args.end(), {"--from", std::to_string(how.from)});
    if (how.to != 0) args.insert(args.end(), {"--to", std::to_string(how.to)});
    return args;
}

// What gives a renumbered program its numbers again: a part renumbered is
// found where its new numbers stand.
oracle::Renumbering once_more(const std::vector<oracle::Record>& original,
                              oracle::Renumbering how) {
    // With no upper bound the same options fit again: the callers keep `start` at or above `from`,
    // so the lines that got new numbers are still the ones from `from` on, and the kept ones are
    // still below it.
    if (how.to == 0) return how;
    unsigned renumbered = 0;
    for (const oracle::Record& r : original) {
        // A record begins with its line number, high byte first: 1 and 44 make 300.
        unsigned line = r[0] * 256u + r[1];
        if (line >= how.from && line <= how.to) ++renumbered;
    }
    // Without this, renumbered - 1 would wrap around and give an enormous bound.
    if (renumbered == 0) return how;
    if (how.from != 0) how.from = how.start;
    how.to = how.start + (renumbered - 1) * how.step;
    return how;
}

// Renumbers `source` with `how` and holds the result to the mapped image;
// then renumbers the result again, which must change nothing.
void expect_mapped_image(const std::string& source, oracle::Renumbering how,
                         const std::string& what) {
    TempDir dir;
    dir.write("PROG.BAS", source);
    std::vector<std::string> first = options_of(how);
    first.insert(first.end(), {"-o", "NEW.BAS", "PROG.BAS"});
    Outcome run = run_renum(first, dir.path());
    // An ASSERT leaves this function but not its caller, so a loop over seeds or programs goes on
    // with the next one. `what` tells which of them failed.
    ASSERT_EQ(run.status, 0) << what << "\n" << run.err;
    std::string renumbered = dir.read("NEW.BAS");
    std::vector<oracle::Record> original = converted(source);
    // Two independent ways to the same records: the new text put through the converter, and the
    // original records with their numbers mapped by the oracle, which does not use the
    // renumberer's code.
    EXPECT_TRUE(same_records(converted(renumbered), oracle::mapped_records(original, how))) << what;
    // A reference to a missing line that names one of the new numbers is
    // found by a second run, which writes it anew.
    if (oracle::missing_line_gets_found(original, how)) return;
    std::vector<std::string> again = options_of(once_more(original, how));
    again.insert(again.end(), {"-o", "AGAIN.BAS", "NEW.BAS"});
    run = run_renum(again, dir.path());
    ASSERT_EQ(run.status, 0) << what << "\n" << run.err;
    EXPECT_TRUE(dir.read("AGAIN.BAS") == renumbered) << what << ": a second run changed the text";
}

// The values are start, step, from and to. The three runs cover the whole program, its end and a
// part in the middle. For the last, the n lines from 100 to 150 get 150, 152 and so on, and 150 +
// 2 * (n - 1) must stay below the next line, so lines added to that part of the example can make
// the run fail.
TEST(MappedImage, BundledExample) {
    std::string source = read_file(QUILLET_EXAMPLES "/biorhythm.bas");
    expect_mapped_image(source, {1000, 5, 0}, "biorhythm.bas");
    expect_mapped_image(source, {2000, 1, 200}, "biorhythm.bas --from 200");
    expect_mapped_image(source, {150, 2, 100, 150}, "biorhythm.bas --from 100 --to 150");
}

#ifdef QUILLET_MAKE_PROGRAMS
// The benchmark's programs, made by its own generator with its seed. Their
// longest lines stand close to 255 characters, so numbers one higher are what
// they take. The largest, numbered 1 to 65279, keeps its numbers (though
// every reference is looked at all the same) and must come out byte for byte.
TEST(MappedImage, BenchmarkPrograms) {
    TempDir dir;
    Outcome made = e2e::run_program({QUILLET_MAKE_PROGRAMS, "1500", "."}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    struct Program {
        const char* name;
        oracle::Renumbering how;
    };
    for (const Program& p :
         {Program{"typical.bas", {5, 10, 0}}, Program{"size_16k.bas", {2, 1, 0}},
          Program{"size_160k.bas", {2, 1, 0}}, Program{"size_1600k.bas", {2, 1, 0}},
          Program{"typical.bas", {1000, 5, 500}}}) {
        expect_mapped_image(dir.read(p.name), p.how, p.name);
    }
    // Starting at 1 by 1 gives the lines the numbers they already have; a higher start would go
    // past 65279 and be refused. As nothing may change, the two texts are compared directly, with
    // no conversion.
    Outcome run =
        run_renum({"--start", "1", "--step", "1", "-o", "NEW.BAS", "largest.bas"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(dir.read("NEW.BAS") == dir.read("largest.bas")) << "largest.bas changed";
}
#endif

// The generator's program of `seed`, renumbered as the seed chooses.
void expect_generated_mapped(std::uint32_t seed, bool tabs_and_erl) {
    test::ProgramGenerator gen(seed, tabs_and_erl);
    std::string source = gen.program();
    // The draws go on from where program() left the generator, so their order is part of what a
    // seed means, and adding or moving one changes the options of all seeds. Inside braces they
    // are made from left to right, which arguments of a call would not guarantee. The start falls
    // in 1 to 3000 and the step in 1 to 40.
    oracle::Renumbering how{1 + gen.below(3000), 1 + gen.below(40), 0};
    if (gen.below(3) == 0) how.from = 1 + gen.below(400);
    if (how.from != 0 && gen.below(2) == 0) how.start = how.from + 1000;
    // The new numbers begin above the lines that keep theirs.
    if (how.from != 0) how.start = std::max(how.start, how.from);
    expect_mapped_image(source, how, "seed " + std::to_string(seed));
}

TEST(MappedImage, GeneratedPrograms) {
    // The seeds are fixed, so a failure comes back on the next run, and its message names the seed
    // to run alone.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) expect_generated_mapped(seed, false);
}

// With tabs, ERL on either side, a byte-order mark and zero bytes where
// quillet skips them.
TEST(MappedImage, GeneratedProgramsInEveryForm) {
    // The same seeds as above, but with the extra forms switched on the generator makes other
    // programs of them.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) expect_generated_mapped(seed, true);
}

// A part of the generator's programs renumbered, from a line or from the
// first, to a line that others follow, with new numbers that stay below
// them.
TEST(MappedImage, GeneratedProgramsInPart) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        test::ProgramGenerator gen(seed, true);
        std::string source = gen.program();
        std::vector<unsigned> lines;
        // The numbers are taken from the converted records and not from the text, which leaves out
        // the lines that quillet skips.
        for (const oracle::Record& r : converted(source)) lines.push_back(r[0] * 256u + r[1]);
        // The part needs at least one line in it and one after it.
        if (lines.size() < 2) continue;
        auto size = static_cast<unsigned>(lines.size());
        unsigned first = gen.below(size - 1);
        // `first` is at most size - 2, and so is `last`, which lies at or after it. A line last +
        // 1 therefore exists, and neither call of below() gets a 0.
        unsigned last = first + gen.below(size - 1 - first);
        oracle::Renumbering how;
        // Leaving --from out means the same as naming the first line, so it is tried at random
        // when the part begins there. For a later part it would take in lines that have to be
        // kept.
        how.from = first == 0 && gen.below(2) == 0 ? 0 : lines[first];
        how.to = lines[last];
        unsigned below_first = first == 0 ? 0 : lines[first - 1];
        // The start lies above the kept line before the part and at most at the part's old first
        // number. With 20 kept and 30 first, below(10) gives 0 to 9 and the start is 21 to 30.
        how.start = below_first + 1 + gen.below(lines[first] - below_first);
        // How far above the start the last new number may go and still be below the line that
        // follows. The start is no higher than the old first number and the lines rise, so there
        // is room for a step of at least 1.
        unsigned room = lines[last + 1] - 1 - how.start;
        how.step = last == first ? 1 + gen.below(40) : 1 + gen.below(room / (last - first));
        expect_mapped_image(source, how, "seed " + std::to_string(seed) + " in part");
    }
}

}  // namespace
}  // namespace quillet::renum
